/*
 * Converts between the types and values a database holds and those the data packets carry.
 * columnForDeclaredType turns a column's declared SQL type into a FieldType, and that type then
 * steers packetValue for values read and bindValue for values written. Both directions trim
 * fixed-width text alike, so padding makes no difference between a value read and one sent.
 * Date-times are stored as wall-clock text of one fixed shape, written by storedDateTimeText and
 * read back by parseStoredDateTime as UTC, so no local time zone shifts them. No state is kept
 * between calls.
 */
#include "appserver/ColumnTypes.h"

#include <QByteArray>
#include <cstdio>

namespace appsrv {

using zorvik::ColumnDef;
using zorvik::FieldType;

namespace {

// Width inside "(n)" or "(n,m)"; 0 when absent.
int widthOf(QStringView declared)
{
    const qsizetype open = declared.indexOf(QLatin1Char('('));
    if (open < 0)
        return 0;
    int n = 0;
    // Stops at the first character that is not a digit, so "(10,2)" gives 10 and the scale is
    // ignored.
    for (qsizetype i = open + 1; i < declared.size() && declared[i].isDigit(); ++i)
        n = n * 10 + declared[i].digitValue();
    return n;
}

bool startsWith(QStringView s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

// Matches by prefix and without regard to case, so the order of the tests matters: "INT2" also
// begins with "INT" and must be caught first, or it would become Integer.
ColumnDef columnForDeclaredType(const QString& name, QStringView declared)
{
    ColumnDef c;
    c.name = name;
    const QStringView t = declared.trimmed();
    if (startsWith(t, "SMALLINT") || startsWith(t, "INT2")) {
        c.type = FieldType::SmallInt;
    } else if (startsWith(t, "INT") || startsWith(t, "BIGINT")) {
        c.type = FieldType::Integer;
    } else if (startsWith(t, "DOUBLE") || startsWith(t, "REAL") || startsWith(t, "FLOAT") || startsWith(t, "NUMERIC") ||
               startsWith(t, "DECIMAL")) {
        c.type = FieldType::Double;
    } else if (startsWith(t, "CHAR") || startsWith(t, "NCHAR") || startsWith(t, "BPCHAR")) {
        c.type = FieldType::FixedText;
        c.size = widthOf(t);
        // "CHARACTER VARYING" begins with "CHAR" and lands in this branch too. "CHARACTER
        // VARYING(40)" takes size 40 here and is turned into Text below; without a width it keeps
        // 0, not the 1 of a bare CHAR.
        if (c.size == 0 && !startsWith(t, "CHARACTER VARYING"))
            c.size = 1; // CHAR alone is CHAR(1)
        if (startsWith(t, "CHARACTER VARYING"))
            c.type = FieldType::Text;
    } else if (startsWith(t, "VARCHAR") || startsWith(t, "NVARCHAR")) {
        c.type = FieldType::Text;
        c.size = widthOf(t);
    } else if (startsWith(t, "TIMESTAMP") || startsWith(t, "DATETIME") || startsWith(t, "DATE")) {
        c.type = FieldType::DateTime;
    } else if (startsWith(t, "BLOB") || startsWith(t, "BYTEA")) {
        c.type = FieldType::Blob;
    } else {
        // An empty or unknown declaration is handled as text, with no width read from it.
        c.type = FieldType::Text;
    }
    return c;
}

// Returns the string itself when nothing is trimmed, which shares its data and avoids a copy for
// the common unpadded value.
QString rightTrimmed(const QString& s)
{
    const qsizetype n = zorvik::withoutTrailingBlanks(s).size();
    return n == s.size() ? s : s.left(n);
}

// Turns a stored value into the one a packet carries. Null becomes an invalid QVariant whatever
// the type, so it never turns into 0 or an empty string.
QVariant packetValue(const QVariant& stored, FieldType type)
{
    if (stored.isNull())
        return {};
    switch (type) {
    case FieldType::FixedText:
        return rightTrimmed(stored.toString());
    case FieldType::Text:
        return stored.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return stored.toInt();
    case FieldType::Double:
        return stored.toDouble();
    case FieldType::DateTime:
        // A value that already arrives as a QDateTime passes unchanged; anything else is read as
        // text, and text that is no date-time gives null.
        if (stored.metaType().id() == QMetaType::QDateTime)
            return stored;
        if (const QDateTime dt = parseStoredDateTime(stored.toString()); dt.isValid())
            return dt;
        return {};
    case FieldType::Blob:
        return stored.toByteArray();
    }
    return stored;
}

// The counterpart of packetValue for values on their way to the database. Date-times always leave
// as text in the stored form.
QVariant bindValue(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::FixedText:
        return rightTrimmed(value.toString());
    case FieldType::Text:
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return value.toInt();
    case FieldType::Double:
        return value.toDouble();
    case FieldType::DateTime:
        return storedDateTimeText(value.toDateTime());
    case FieldType::Blob:
        return value.toByteArray();
    }
    return value;
}

// Writes the date and time fields as they stand, with no zone conversion. Zero padding gives every
// part a fixed width for four-digit years, so such texts sort in time order: "2024-03-05
// 07:08:09.040".
QString storedDateTimeText(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second(), t.msec());
    return QString::fromLatin1(buf);
}

namespace {

// Digits at [from, from + n) as a number; -1 when one is not a digit.
int digitsAt(QStringView s, qsizetype from, int n)
{
    // The length is tested here, so callers may ask for positions beyond the end and get -1.
    if (from + n > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[from + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

// Accepts "yyyy-MM-dd", alone or followed by a space or T and "HH:mm", then optional seconds and
// fraction. The outputs may already be changed when it returns false, so use them only on true.
bool parseStoredParts(QStringView s, QDate& date, QTime& time)
{
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    // The digit tests come first on purpose: a day found at position 8 proves at least ten
    // characters, which makes s[4] and s[7] valid to read.
    if (y < 0 || mo < 0 || d < 0 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return false;
    date = QDate(y, mo, d);
    // A bare date counts as midnight.
    if (s.size() == 10) {
        time = QTime(0, 0);
        return date.isValid();
    }
    if (s.size() < 16 || (s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')) || s[13] != QLatin1Char(':'))
        return false;
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2);
    int sec = 0, ms = 0;
    if (h < 0 || mi < 0)
        return false;
    if (s.size() > 16) {
        sec = digitsAt(s, 17, 2);
        if (s[16] != QLatin1Char(':') || sec < 0)
            return false;
        if (s.size() > 19) {
            if (s[19] != QLatin1Char('.'))
                return false;
            // Milliseconds from the first three fraction digits.
            int scale = 100;
            // The scale runs 100, 10, 1 and then 0, so ".5" gives 500 ms and ".123456" gives 123:
            // later digits add nothing and are cut, not rounded.
            for (qsizetype i = 20; i < s.size() && s[i].isDigit(); ++i, scale /= 10)
                ms += s[i].digitValue() * scale;
        }
    }
    time = QTime(h, mi, sec, ms);
    return date.isValid() && time.isValid();
}

// Tries the fixed stored form first and falls back to Qt's ISO parser for other text. The result
// is invalid when neither can read it.
QDateTime parseStoredDateTime(QStringView s)
{
    QDate date;
    QTime time;
    if (parseStoredParts(s, date, time))
        return QDateTime(date, time, Qt::UTC);
    // ISO text with a zone of its own is that instant; without one it is a
    // wall-clock time as the stored form is.
    const QString text = s.toString();
    // Appending Z makes zoneless text parse as UTC. Text that already ends in a zone becomes
    // malformed by it, as "05Z" becomes "05ZZ", and falls through to the last line, which honours
    // its own zone.
    if (const QDateTime zoneless = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
        zoneless.isValid())
        return zoneless;
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace appsrv
