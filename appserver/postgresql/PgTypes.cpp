/*
 * Converts between PostgreSQL's text form and the application's values, for both readers.
 * pgColumn() and pgPacketValue() switch on the same type OIDs and have to agree: the first
 * declares the packet type of a column, the second produces values for it. pgStoredTimestamp()
 * rewrites timestamps for record reads without building a date, and pgParamText() goes the other
 * way, from a bound value to parameter text.
 */
#include "appserver/postgresql/PgTypes.h"

#include "appserver/ColumnTypes.h"

#include <QDateTime>
#include <libpq-fe.h>

namespace appsrv {

using zorvik::FieldType;

namespace {

using namespace pgtype;

// "2024-02-05 08:15:30.123-05" (or "+05:30"): the instant in local time.
QDateTime zonedDateTime(QStringView text)
{
    // The last sign starts the offset; in the example above it is at index 23. An index below 19
    // is a dash of the date itself, or no sign at all, so the text has no offset to read.
    const qsizetype sign = std::max(text.lastIndexOf(QLatin1Char('+')), text.lastIndexOf(QLatin1Char('-')));
    if (sign < 19)
        return {};
    QDate date;
    QTime time;
    if (!parseStoredParts(text.left(sign), date, time))
        return {};
    const QStringView zone = text.mid(sign + 1);
    // "-05" gives 5 hours and no minutes, an offset of -18000 seconds; "+05:30" gives 19800.
    const int hours = zone.left(2).toInt();
    const int minutes = zone.size() >= 5 ? zone.mid(3, 2).toInt() : 0;
    const int offset = (hours * 3600 + minutes * 60) * (text[sign] == QLatin1Char('-') ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

// Either output form (Qt's driver sets the escape form on its connections).
QByteArray unescapedBytea(const char* text)
{
    // The input must end in a zero byte, as libpq's values do. The decoded size comes back
    // separately because the data may itself contain zeros, and the bytes are copied before
    // libpq's buffer is freed.
    size_t size = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
    if (!raw)
        return {};
    const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(size));
    PQfreemem(raw);
    return out;
}

} // namespace

zorvik::ColumnDef pgColumn(const QString& name, unsigned typeOid, int size)
{
    zorvik::ColumnDef c;
    c.name = name;
    switch (typeOid) {
    case kInt2:
        c.type = FieldType::SmallInt;
        break;
    case kInt4:
    case kInt8:
    case kOid:
    // Booleans travel as integers: pgPacketValue() sends 1 for 't' and 0 otherwise.
    case kBool:
        c.type = FieldType::Integer;
        break;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        c.type = FieldType::Double;
        break;
    case kBpchar:
        c.type = FieldType::FixedText;
        c.size = qMax(0, size);
        break;
    case kVarchar:
        c.type = FieldType::Text;
        c.size = qMax(0, size);
        break;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        c.type = FieldType::DateTime;
        break;
    case kBytea:
        c.type = FieldType::Blob;
        break;
    // Types not listed become text, matching the default case of pgPacketValue().
    case kText:
    case kName:
    default:
        c.type = FieldType::Text;
        break;
    }
    return c;
}

// varchar(30) has the modifier 34 and gives 30. A column without a declared length has -1 and
// gives 0, as do types other than these two.
int pgDeclaredWidth(unsigned typeOid, int typeModifier)
{
    // The modifier of a character type counts the 4-byte length header too.
    return (typeOid == kBpchar || typeOid == kVarchar) && typeModifier >= 4 ? typeModifier - 4 : 0;
}

QVariant pgPacketValue(const char* text, int length, unsigned typeOid, FieldType column, DateTimeReader& dates)
{
    // Borrows the characters without copying, so it must not outlive this call; the cases below
    // use it just to parse numbers.
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (typeOid) {
    case kBool:
        return packetValue(int(text[0] == 't'), column);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return packetValue(bytes.toLongLong(), column);
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return packetValue(bytes.toDouble(), column);
    case kBytea:
        return packetValue(unescapedBytea(text), column);
    case kDate:
    case kTimestamp: {
        const QDateTime dt = dates.read(QString::fromLatin1(text, length));
        return dt.isValid() ? packetValue(dt, column) : QVariant();
    }
    case kTimestampTz: {
        // "infinity" and "-infinity" have no offset sign at index 19 or later, so they come back
        // invalid and are sent as null.
        const QDateTime dt = zonedDateTime(QString::fromLatin1(text, length));
        return dt.isValid() ? packetValue(dt, column) : QVariant();
    }
    default:
        return packetValue(QString::fromUtf8(text, length), column);
    }
}

// Returns false for a text of another shape and leaves out untouched. Only the shape is checked,
// not the ranges of month or hour.
bool pgStoredTimestamp(const char* text, int length, char (&out)[23])
{
    // "yyyy-MM-dd HH:mm:ss", then "." and one to six digits.
    static constexpr char kShape[] = "9999-99-99 99:99:99";
    constexpr int kSeconds = 19;
    // Valid lengths are 19, or 21 to 26 with a fraction. 20 would be a point with no digits after
    // it.
    if (length < kSeconds || length == kSeconds + 1 || length > kSeconds + 7)
        return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (int i = 0; i < kSeconds; ++i)
        if (kShape[i] == '9' ? !digit(text[i]) : text[i] != kShape[i])
            return false;
    if (length > kSeconds && text[kSeconds] != '.')
        return false;
    for (int i = kSeconds + 1; i < length; ++i)
        if (!digit(text[i]))
            return false;
    std::copy(text, text + kSeconds, out);
    out[kSeconds] = '.';
    // Always three decimals: ".1" becomes ".100", no fraction becomes ".000", and ".123456" is cut
    // to ".123", not rounded.
    for (int i = 0; i < 3; ++i)
        out[kSeconds + 1 + i] = kSeconds + 1 + i < length ? text[kSeconds + 1 + i] : '0';
    return true;
}

// Returns a null array for a null value, which both readers turn into SQL NULL; an empty but
// non-null array is an empty text.
QByteArray pgParamText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough for a double to come back as exactly the same value.
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        // The hex input form of bytea: the bytes 1 and 255 become \x01ff.
        return QByteArrayLiteral("\\x") + value.toByteArray().toHex();
    case QMetaType::QDateTime:
        return storedDateTimeText(value.toDateTime()).toLatin1();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    default: {
        QByteArray text = value.toString().toUtf8();
        if (text.isNull())
            text = QByteArray(""); // an empty text is not a null
        return text;
    }
    }
}

} // namespace appsrv
