/*
 * Builds the keys of the load's rows and turns values into text that can be compared. Keys are
 * made the same way for rows sent and rows read back, so the two can be matched by company and
 * account.
 */
#include "apps/zload/LoadRows.h"

namespace zload {

FixedKey fixedKey(int company)
{
    return {QString::number(company), QStringLiteral("E"), 1, QStringLiteral("BAN"), 1, QStringLiteral("AHR")};
}

QString hotAccount(int slot)
{
    // Slot 3 gives ZL-H03; the H keeps shared accounts apart from the C of a client's own, such as
    // ZL-C007-2.
    return QLatin1String(kAccountPrefix) + QStringLiteral("H%1").arg(slot, 2, 10, QLatin1Char('0'));
}

QString ownAccount(int client, int slot)
{
    return QLatin1String(kAccountPrefix) + QStringLiteral("C%1-%2").arg(client, 3, 10, QLatin1Char('0')).arg(slot);
}

QString rowKey(int company, const QString& account)
{
    return QStringLiteral("%1|%2").arg(company).arg(account.trimmed());
}

const QStringList& checkedColumns()
{
    // The order matters: readLoadRows builds its select from this list and reads the values back
    // by index.
    static const QStringList columns{
        QStringLiteral("ACT_USUA"),
        QStringLiteral("ACT_ESTA"),
        QStringLiteral("NIT_ENTI"),
        QStringLiteral("POS_CINS"),
        QStringLiteral("CAR_GORD"),
        QStringLiteral("MED_PAGO"),
        kTokenColumn,
        QStringLiteral("TIP_EXDR"),
        QStringLiteral("CAR_GXDR"),
        QStringLiteral("COD_PILA"),
        QStringLiteral("COD_CONT"),
    };
    return columns;
}

QString canonicalText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return kNullText;
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding and the type: integer 3 and double 3.0
        // both give "3", and 0.1 + 0.2 gives "0.3".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        break;
    }
    QString text = value.toString();
    // Only trailing blanks go; leading ones count as a difference, and an empty text stays
    // distinct from null.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace zload
