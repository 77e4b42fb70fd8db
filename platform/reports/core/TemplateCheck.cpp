/*
 * Finds the first reference in a layout that the report definition cannot answer and puts it into
 * a message. unknownReference walks bands and objects in order, tests text expressions with
 * isKnownExpression and picture fields with hasField, and lets missing word what is absent.
 */
#include "reports/core/TemplateCheck.h"

#include "reports/core/Expression.h"
#include "reports/core/ReportDataSource.h"
#include "reports/core/ReportDefinition.h"

namespace zreport {

namespace {

bool isSystemValue(const QString& expression)
{
    const QString e = expression.trimmed();
    return e == QLatin1String("PAGE#") || e == QLatin1String("DATE") || e == QLatin1String("TIME");
}

bool hasField(const ReportDefinition& definition, const QString& dataSet, const QString& field)
{
    const ReportDataSource* source = definition.dataSet(dataSet);
    return source && source->hasField(field);
}

// Expects an expression that has already failed the check. It parses in the same order as
// isKnownExpression, so the message speaks of the kind of reference that failed; an absent dataset
// is blamed before its field.
QString missing(const QString& expression, const ReportDefinition& definition)
{
    if (const std::optional<FieldReference> f = parseFieldReference(expression)) {
        if (!definition.dataSet(f->dataSet))
            return QStringLiteral("el conjunto de datos \"%1\"").arg(f->dataSet);
        return QStringLiteral("el campo \"%1\" de \"%2\"").arg(f->field, f->dataSet);
    }
    if (const std::optional<QString> band = parseCount(expression))
        return QStringLiteral("la banda \"%1\"").arg(*band);
    return QStringLiteral("la variable \"%1\"").arg(expression.trimmed());
}

} // namespace

bool isKnownExpression(const QString& expression, const ReportDefinition& definition)
{
    if (isSystemValue(expression))
        return true;
    // Once an expression parses as a field reference, this answer is final: it is not tried as a
    // variable afterwards.
    if (const std::optional<FieldReference> f = parseFieldReference(expression))
        return hasField(definition, f->dataSet, f->field);
    if (const std::optional<QString> band = parseCount(expression))
        return definition.band(*band) != nullptr;
    const QString name = expression.trimmed();
    return definition.variable(name) || definition.scriptVariables.count(name) > 0;
}

std::optional<QString> unknownReference(const ReportTemplate& layout, const ReportDefinition& definition)
{
    for (const BandLayout& b : layout.bands) {
        for (const ReportObject& o : b.objects) {
            QString unknown;
            if (o.kind == ObjectKind::Text) {
                // Used only to visit each expression: the resulting text is dropped and the
                // callback replaces nothing. Later unknown references do not overwrite the first.
                substituteExpressions(o.text, [&](const QString& expression) -> std::optional<QString> {
                    if (unknown.isEmpty() && !isKnownExpression(expression, definition))
                        unknown = missing(expression, definition);
                    return std::nullopt;
                });
            } else if (o.kind == ObjectKind::Picture && !o.pictureDataSet.isEmpty() &&
                       !hasField(definition, o.pictureDataSet, o.pictureField)) {
                // Joined with a dot so that missing can take it as a field reference. A picture
                // with an empty dataset name refers to no field and is skipped.
                unknown = missing(o.pictureDataSet + QLatin1Char('.') + o.pictureField, definition);
            }
            // The three texts go in through one arg call, so a "%2" inside an object's name is not
            // taken for a placeholder.
            if (!unknown.isEmpty())
                return QStringLiteral("El objeto \"%1\" de la banda \"%2\" nombra %3, que no existe en el reporte; "
                                      "el diseño no se guardó.")
                    .arg(o.name, b.name, unknown);
        }
    }
    return std::nullopt;
}

} // namespace zreport
