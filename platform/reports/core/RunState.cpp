/*
 * Holds what changes while a report is prepared and answers the expressions of its texts from it.
 * evaluate hands each expression of a text to resolve, which tries the system values, band counts,
 * dataset fields and variables in that order. The field readers share rowOf to find the row being
 * printed, so setRow, setPage and notePrinted must be called before the texts that depend on them
 * are evaluated.
 */
#include "reports/core/RunState.h"

#include "reports/core/Expression.h"
#include "reports/core/PictureDecode.h"
#include "reports/core/ReportDataSource.h"
#include "reports/core/ReportDefinition.h"

namespace zreport {

// The definition is held by reference and must outlive the run. Bands and script variables are
// copied, so changing them here leaves the definition as it was.
RunState::RunState(const ReportDefinition& definition, const QDateTime& started)
    : definition_(definition),
      started_(started),
      bands_(definition.bands),
      script_(definition.scriptVariables)
{}

// A row given with setRow wins over the source's own position. An unknown dataset gives -1, which
// the field readers turn into an empty result.
int RunState::rowOf(const QString& dataSet) const
{
    if (auto it = rows_.find(dataSet); it != rows_.end())
        return it->second;
    const ReportDataSource* source = definition_.dataSet(dataSet);
    return source ? source->currentRow() : -1;
}

int RunState::count(const QString& bandName) const
{
    auto it = counts_.find(bandName);
    return it == counts_.end() ? 0 : it->second;
}

// A script variable hides a report variable of the same name, and the callback is then not asked.
// The callback works on a copy, so the stored value stays.
std::optional<QVariant> RunState::variable(const QString& name) const
{
    if (auto it = script_.find(name); it != script_.end())
        return it->second;
    const ReportVariable* v = definition_.variable(name);
    if (!v)
        return std::nullopt;
    QVariant value = v->value;
    if (definition_.onGetValue)
        definition_.onGetValue(name, value);
    return value;
}

QVariant RunState::fieldValue(const QString& dataSet, const QString& field) const
{
    const ReportDataSource* source = definition_.dataSet(dataSet);
    const int row = rowOf(dataSet);
    // Rows count from 0: with 3 rows, row 3 is already outside and gives an empty value.
    if (!source || row < 0 || row >= source->rowCount())
        return {};
    return source->value(row, field);
}

QString RunState::fieldText(const QString& dataSet, const QString& field) const
{
    const ReportDataSource* source = definition_.dataSet(dataSet);
    const int row = rowOf(dataSet);
    if (!source || row < 0 || row >= source->rowCount())
        return {};
    return source->text(row, field);
}

QByteArray RunState::fieldBytes(const QString& dataSet, const QString& field) const
{
    const ReportDataSource* source = definition_.dataSet(dataSet);
    const int row = rowOf(dataSet);
    if (!source || row < 0 || row >= source->rowCount())
        return {};
    return source->bytes(row, field);
}

QImage RunState::picture(const QString& dataSet, const QString& field)
{
    const QByteArray bytes = fieldBytes(dataSet, field);
    const QString key = dataSet + QLatin1Char('.') + field;
    auto it = pictures_.find(key);
    // Comparing the bytes and not only the key decodes again when the dataset moves to a row with
    // another picture. Each field keeps just its latest picture, so two alternating pictures are
    // decoded at every change.
    if (it == pictures_.end() || it->second.bytes != bytes)
        it = pictures_.insert_or_assign(key, Picture{bytes, decodePicture(bytes).image}).first;
    return it->second.image;
}

std::optional<QString> RunState::resolve(const QString& expression) const
{
    const QString e = expression.trimmed();
    if (e.compare(QLatin1String("PAGE#"), Qt::CaseInsensitive) == 0)
        return QString::number(page_);
    // Date and time come from the start of the run, so the first and last pages agree even when
    // preparation passes midnight. These names are tested before variables: a variable called DATE
    // is not reached from a text.
    if (e.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
        return started_.date().toString(definition_.dateFormat);
    if (e.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0)
        return started_.time().toString(definition_.timeFormat);
    if (const std::optional<QString> band = parseCount(e))
        return QString::number(count(*band));
    if (const std::optional<FieldReference> ref = parseFieldReference(e)) {
        const ReportDataSource* source = definition_.dataSet(ref->dataSet);
        // A dataset without rows (closed, never opened) prints its fields
        // empty; a field that an open dataset lacks is a mistake and shows.
        if (!source || (source->rowCount() > 0 && !source->hasField(ref->field)))
            return std::nullopt;
        return fieldText(ref->dataSet, ref->field);
    }
    if (const std::optional<QVariant> v = variable(e))
        return v->toString();
    return std::nullopt;
}

QString RunState::evaluate(const QString& text) const
{
    return substituteExpressions(text, [this](const QString& e) { return resolve(e); });
}

} // namespace zreport
