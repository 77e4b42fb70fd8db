/*
 * Turns the criteria typed for columns into bound parameters, in one of two shapes: params named
 * after the columns for a provider that filters by itself, or a WHERE/AND fragment with numbered
 * placeholders. buildQbeQuery makes a single pass over the criteria, checking each column against
 * the dataset, settling operator and value, then branching on asFilter. The helpers above it
 * translate one operator into its caption, its param suffix or its SQL form, so a new QbeOperator
 * value needs an entry in each of them.
 */
#include "controls/QbeCriterion.h"

#include "components/DataSet.h"
#include "components/Field.h"
#include "components/UserError.h"

#include <QRegularExpression>

namespace zorvik {

// QbeForm casts the combo index straight to QbeOperator, so reordering these texts would silently
// change what a choice means.
QStringList qbeOperatorTexts()
{
    return {QStringLiteral("="), QStringLiteral("empieza por"), QStringLiteral(">="), QStringLiteral("<=")};
}

namespace {

// The column name is concatenated unquoted into the condition, so a name with a space, a quote or
// an accented letter inside it is refused.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

const char* filterSuffix(QbeOperator op)
{
    switch (op) {
    case QbeOperator::Equal:
        return "";
    case QbeOperator::BeginsWith:
        return "__LIKE";
    case QbeOperator::GreaterOrEqual:
        return "__GE";
    case QbeOperator::LessOrEqual:
        return "__LE";
    }
    return "";
}

const char* sqlOperator(QbeOperator op)
{
    switch (op) {
    case QbeOperator::Equal:
        return " = ";
    case QbeOperator::BeginsWith:
        return " LIKE ";
    case QbeOperator::GreaterOrEqual:
        return " >= ";
    case QbeOperator::LessOrEqual:
        return " <= ";
    }
    return " = ";
}

} // namespace

QbeQuery buildQbeQuery(const DataSet& ds, const QList<QbeCriterion>& criteria, const QbeOptions& options)
{
    QbeQuery out;
    QStringList conditions;
    const QString dateFormat = options.dateFormat.isEmpty() ? ds.dateFormat() : options.dateFormat;
    for (const QbeCriterion& c : criteria) {
        const QString typed = c.value.trimmed();
        if (typed.isEmpty())
            continue;
        const Field* f = ds.findField(c.field.trimmed());
        // The null test has to come first, since the other two read the field.
        if (!f || f->kind() != FieldKind::Data || !isPlainName(f->fieldName()))
            throw UserError(QStringLiteral("No se puede consultar por la columna '%1'.").arg(c.field));
        const bool text = isTextType(f->dataType());
        // "Begins with" only means something for text; elsewhere it is "=".
        const QbeOperator op = c.op == QbeOperator::BeginsWith && !text ? QbeOperator::Equal : c.op;
        // A filter leaves the comparison to its provider; the value goes as typed.
        const bool upper = text && options.upperCase && !options.asFilter;

        QVariant value;
        FieldType type = f->dataType();
        // With upperCase, "gar" under "begins with" on NOMBRE becomes UPPER(NOMBRE) LIKE :QBE_1
        // bound to "GAR%"; as a filter the same criterion is the param NOMBRE__LIKE holding "gar".
        if (text) {
            QString s = upper ? typed.toUpper() : typed;
            // A record provider adds the wildcard itself (and escapes the
            // value); a statement gets it with the value.
            if (op == QbeOperator::BeginsWith && !options.asFilter)
                s += QLatin1Char('%');
            value = s;
            type = FieldType::Text;
        } else {
            value = convertForField(typed, f->dataType(), f->displayLabel(), dateFormat);
        }

        const QString column = f->fieldName();
        if (options.asFilter) {
            out.params.append(ParamValue{column.toUpper() + QLatin1String(filterSuffix(op)), type, value});
            continue;
        }
        // Numbered from the params already added, not from the position in the list, so skipped
        // blank criteria leave no gap.
        const QString placeholder = QStringLiteral("QBE_%1").arg(out.params.size() + 1);
        const QString lhs = upper ? QStringLiteral("UPPER(%1)").arg(column) : column;
        conditions << lhs + QLatin1String(sqlOperator(op)) + QLatin1Char(':') + placeholder;
        out.params.append(ParamValue{placeholder, type, value});
    }
    // Without conditions the fragment stays empty instead of becoming "WHERE ()". The parentheses
    // keep the criteria together as one term when they follow an existing WHERE.
    if (!conditions.isEmpty())
        out.condition = (options.statementHasWhere ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (")) +
                        conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    return out;
}

} // namespace zorvik
