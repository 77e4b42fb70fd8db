/*
 * Turns the criteria a user typed into bound parameters, either for a SQL condition with :QBE_n
 * placeholders or as params named for a filtering record provider. buildQbeQuery takes the
 * criteria in order, skips blank ones, checks each column against the dataset, converts the value
 * into one or two comparisons and writes them in the form the options ask for. Typed values travel
 * in the params, while column names go into the condition text, which is why they are checked
 * first. One refused criterion throws UserError, so no partial query comes back.
 */
#include "controls/QbeCriterion.h"

#include "components/DataSet.h"
#include "components/Field.h"
#include "components/UserError.h"

#include <QDateTime>
#include <QRegularExpression>

namespace zorvik {

QStringList qbeOperatorTexts()
{
    return {QStringLiteral("="), QStringLiteral("empieza por"), QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("contiene")};
}

namespace {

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
    case QbeOperator::Contains:
        return "__CONTAINS";
    }
    return "";
}

// BeginsWith and Contains share LIKE; what tells them apart is the wildcards buildQbeQuery puts in
// the value.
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
    case QbeOperator::Contains:
        return " LIKE ";
    }
    return " = ";
}

// One comparison of a column with a typed value, as the criteria give them.
struct Comparison {
    QbeOperator op;
    QVariant value;
};

// A date-time criterion: a day alone is the whole day ("=" both ends of it,
// ">=" from its start, "<=" to its end); a date with its time is that moment.
QList<Comparison> dateTimeComparisons(const Field& f, QbeOperator op, const QString& typed, const QString& format)
{
    const QDate day = QDate::fromString(typed, format);
    if (day.isValid()) {
        // With the format dd/MM/yyyy, "=" on 05/03/2024 gives >= 2024-03-05 00:00:00.000 and <=
        // 2024-03-05 23:59:59.999.
        const QDateTime start(day, QTime(0, 0)), end(day, QTime(23, 59, 59, 999));
        switch (op) {
        case QbeOperator::GreaterOrEqual:
            return {{op, start}};
        case QbeOperator::LessOrEqual:
            return {{op, end}};
        // Equal lands here; the caller has already turned the pattern operators into it, as the
        // column is not text.
        default:
            return {{QbeOperator::GreaterOrEqual, start}, {QbeOperator::LessOrEqual, end}};
        }
    }
    // What is not a bare day may still be a date with its time. If the conversion refuses that
    // too, its error gives way to one that shows the format, with today as the example.
    try {
        return {{op, convertForField(typed, f.dataType(), f.displayLabel(), format)}};
    } catch (const UserError&) {
        throw UserError(QStringLiteral("«%1» no es una fecha de %2: escríbala como %3 (por ejemplo %4), con la hora "
                                       "si hace falta (%3 HH:mm).")
                            .arg(typed, f.displayLabel(), format.toLower(), QDate::currentDate().toString(format)));
    }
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
        if (!f || f->kind() != FieldKind::Data || !isPlainName(f->fieldName()))
            throw UserError(QStringLiteral("No se puede consultar por la columna '%1'.").arg(c.field));
        const bool text = isTextType(f->dataType());
        // "Begins with" and "contains" only mean something for text;
        // elsewhere they are "=".
        const bool pattern = c.op == QbeOperator::BeginsWith || c.op == QbeOperator::Contains;
        const QbeOperator op = pattern && !text ? QbeOperator::Equal : c.op;
        // A filter leaves the comparison to its provider; the value goes as typed.
        const bool upper = text && options.upperCase && !options.asFilter;

        QList<Comparison> comparisons;
        FieldType type = f->dataType();
        if (text) {
            QString s = upper ? typed.toUpper() : typed;
            // A record provider adds the wildcards itself (and escapes the
            // value); a statement gets them with the value.
            if (!options.asFilter && op == QbeOperator::Contains)
                s = QLatin1Char('%') + s;
            // ANA becomes ANA% for "begins with" and, with the % put in front above, %ANA% for
            // "contains".
            if (!options.asFilter && (op == QbeOperator::BeginsWith || op == QbeOperator::Contains))
                s += QLatin1Char('%');
            comparisons = {{op, s}};
            type = FieldType::Text;
        } else if (f->dataType() == FieldType::DateTime) {
            comparisons = dateTimeComparisons(*f, op, typed, dateFormat);
        } else {
            comparisons = {{op, convertForField(typed, f->dataType(), f->displayLabel(), dateFormat)}};
        }

        const QString column = f->fieldName();
        for (const Comparison& cmp : comparisons) {
            if (options.asFilter) {
                // A whole day on FECHA goes out as FECHA__GE and FECHA__LE; equality is the bare
                // column name.
                out.params.append(ParamValue{column.toUpper() + QLatin1String(filterSuffix(cmp.op)), type, cmp.value});
                continue;
            }
            // Counted from the params already added, so the name is unique and matches the param
            // appended below: a whole day as first criterion takes QBE_1 and QBE_2.
            const QString placeholder = QStringLiteral("QBE_%1").arg(out.params.size() + 1);
            // The value was upper-cased above; the column must be too, or rows stored in lower
            // case would not match.
            const QString lhs = upper ? QStringLiteral("UPPER(%1)").arg(column) : column;
            conditions << lhs + QLatin1String(sqlOperator(cmp.op)) + QLatin1Char(':') + placeholder;
            out.params.append(ParamValue{placeholder, type, cmp.value});
        }
    }
    // If every criterion was blank the condition stays empty and the statement runs without a
    // dangling WHERE or AND.
    if (!conditions.isEmpty())
        out.condition = (options.statementHasWhere ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (")) +
                        conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    return out;
}

} // namespace zorvik
