/*
 * Turns loosely typed variants into the storage form of a field and back into text, and decides
 * when two stored values are equal. convertForField first settles nulls, values already in storage
 * form and empty text, then hands the rest to one converter per type. A converter that cannot use
 * its input throws a UserError carrying the field's label. Nothing is kept between calls, so they
 * may come in any order. The limit kLargestExactWhole ties parsing, requireExactWhole and
 * valueToText together.
 */
#include "components/FieldType.h"

#include "components/SameValue.h"
#include "components/UserError.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace zorvik {

QString fieldTypeName(FieldType t)
{
    // There is no default case, so a compiler can warn when a new field type has no name here.
    switch (t) {
    case FieldType::FixedText:
        return QStringLiteral("texto fijo");
    case FieldType::Text:
        return QStringLiteral("texto");
    case FieldType::SmallInt:
        return QStringLiteral("entero corto");
    case FieldType::Integer:
        return QStringLiteral("entero");
    case FieldType::Double:
        return QStringLiteral("número");
    case FieldType::DateTime:
        return QStringLiteral("fecha y hora");
    case FieldType::Blob:
        return QStringLiteral("binario");
    }
    return {};
}

bool isTextType(FieldType t)
{
    return t == FieldType::FixedText || t == FieldType::Text;
}

bool isNumericType(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Double;
}

namespace {

[[noreturn]] void refuse(const QString& text, FieldType t, const QString& label)
{
    // The three-argument arg replaces all places in one pass, so a typed text that itself contains
    // %2 is shown as typed.
    throw UserError(
        QStringLiteral("'%1' no es un valor válido de tipo %2 para el campo %3.").arg(text, fieldTypeName(t), label));
}

[[noreturn]] void outOfRange(const QString& text, qint64 lo, qint64 hi, const QString& label)
{
    // Chained arg calls scan what was inserted before them. That does no harm here, as toInteger
    // passes the text of a number, which has no percent sign.
    throw UserError(QStringLiteral("El valor %1 está fuera del rango permitido (%2 a %3) para el campo %4.")
                        .arg(text)
                        .arg(lo)
                        .arg(hi)
                        .arg(label));
}

// Each branch leaves its result in a 64-bit n, so that a value too large for the field is still
// intact when it meets the range check. For a SmallInt, "40000" parses to 40000, exceeds 32767 and
// is refused instead of wrapping to a negative number.
QVariant toInteger(const QVariant& value, FieldType t, const QString& label)
{
    const qint64 lo = t == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
    const qint64 hi = t == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
    qint64 n = 0;
    const auto id = value.metaType().id();
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        const QString s = value.toString().trimmed();
        bool ok = false;
        n = s.toLongLong(&ok);
        if (!ok) {
            // A whole number written with a decimal part of zeros ("12.0")
            // is still that number; anything else is refused.
            const double d = QLocale::c().toDouble(QString(s).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
            // "12,0" arrives here as 12 and passes, while "12.5" differs from its truncation and
            // is refused. The size limit also stops infinity and keeps the cast below within what
            // qint64 can hold.
            if (!ok || std::trunc(d) != d || std::abs(d) > 9.0e15)
                refuse(s, t, label);
            n = static_cast<qint64>(d);
        }
    } else if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d)
            refuse(value.toString(), t, label);
        // The range is tested on the double itself, because casting one that qint64 cannot hold is
        // undefined behaviour.
        if (d < double(lo) || d > double(hi))
            outOfRange(value.toString(), lo, hi, label);
        n = static_cast<qint64>(d);
    } else if (id == QMetaType::Bool) {
        n = value.toBool() ? 1 : 0;
    } else {
        bool ok = false;
        n = value.toLongLong(&ok);
        if (!ok)
            refuse(value.toString(), t, label);
    }
    if (n < lo || n > hi)
        outOfRange(QString::number(n), lo, hi, label);
    // Both integer types are held as an int variant, the form keptAsItIs looks for, so converting
    // the result again returns it at once. The range check above makes the cast lossless.
    return t == FieldType::SmallInt ? QVariant(static_cast<int>(n)) : QVariant(static_cast<int>(n));
}

// Whole numbers up to 2^53 are exact in a double; the codes kept in double
// columns (third parties, tax numbers) must not be beyond it.
constexpr qint64 kLargestExactWhole = qint64(1) << 53;

[[noreturn]] void notExact(const QString& text, const QString& label)
{
    throw UserError(QStringLiteral("El valor %1 del campo %2 es mayor que %3, el mayor número que se guarda "
                                   "exacto: escriba un número menor.")
                        .arg(text, label)
                        .arg(kLargestExactWhole));
}

// Text and 64-bit integers are held to the 2^53 limit here. A finite double does not get this far,
// since convertForField returns it first; an infinite or NaN one does, and is refused at the end.
QVariant toDouble(const QVariant& value, const QString& label)
{
    const auto id = value.metaType().id();
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        QString s = value.toString().trimmed();
        bool ok = false;
        // A whole number is taken by its digits: 2^53 + 1 would otherwise
        // round to a neighbour that fits.
        if (const qint64 whole = s.toLongLong(&ok); ok) {
            if (whole > kLargestExactWhole || whole < -kLargestExactWhole)
                notExact(s, label);
            return double(whole);
        }
        double d = QLocale::c().toDouble(s, &ok);
        if (!ok) {
            // Accept the decimal comma of Spanish input when the text holds
            // no other separator.
            if (!s.contains(QLatin1Char('.')))
                d = QLocale::c().toDouble(QString(s).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        }
        // The finite test is needed because words such as "inf" and "nan" parse successfully as
        // numbers.
        if (!ok || !std::isfinite(d))
            refuse(value.toString().trimmed(), FieldType::Double, label);
        // Catches what the digit test above could not read as a whole number: "1e20" fails
        // toLongLong, parses as a double and is refused here.
        if (std::abs(d) > double(kLargestExactWhole))
            notExact(s, label);
        return d;
    }
    // Compared as integers, since converting first would round 2^53 + 1 to 2^53 and let it
    // through. Integers of 32 bits or fewer are exact in a double and need no such test.
    if (id == QMetaType::LongLong || id == QMetaType::ULongLong) {
        bool ok = false;
        if (const qint64 whole = value.toLongLong(&ok);
            !ok || whole > kLargestExactWhole || whole < -kLargestExactWhole)
            notExact(value.toString(), label);
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        refuse(value.toString(), FieldType::Double, label);
    return d;
}

// A date-time of the data layer has no zone: it is a wall-clock time, held
// in UTC so that no time zone moves it or finds it missing (a time that a
// daylight-saving switch skips is still that time).
QDateTime wallClock(const QDateTime& dt)
{
    // The clock reading is relabelled, not converted: 14:30 local time becomes 14:30 UTC. An
    // invalid value passes through unchanged.
    return dt.timeSpec() == Qt::UTC || !dt.isValid() ? dt : QDateTime(dt.date(), dt.time(), Qt::UTC);
}

// `s` in `dateFormat`, with or without a time after it.
QDateTime fromShortDateFormat(const QString& s, const QString& dateFormat)
{
    // A date format may contain blanks itself, so its words are counted to tell where the time
    // starts. "dd MM yyyy" has three, so three or four words are accepted; "dd/MM/yyyy" has one,
    // so one or two are.
    const qsizetype dateWords = dateFormat.count(QLatin1Char(' ')) + 1;
    const QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < dateWords || words.size() > dateWords + 1)
        return {};
    const QDate date = QDate::fromString(words.mid(0, dateWords).join(QLatin1Char(' ')), dateFormat);
    QTime time(0, 0);
    if (words.size() > dateWords) {
        time = QTime::fromString(words.last(), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(words.last(), QStringLiteral("HH:mm"));
    }
    // A last word that is no time spoils the whole text, even after a good date. The null result
    // tells toDateTime to go on to the ISO forms.
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

QVariant toDateTime(const QVariant& value, const QString& label, const QString& dateFormat)
{
    const auto id = value.metaType().id();
    if (id == QMetaType::QDateTime)
        return wallClock(value.toDateTime());
    if (id == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    if (id == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        QDateTime dt;
        // The field's own format goes first; the ISO forms are tried only when it does not match.
        if (!dateFormat.isEmpty())
            dt = fromShortDateFormat(s, dateFormat);
        // ISO text: without a zone, a wall-clock time as any other.
        if (!dt.isValid())
            dt = QDateTime::fromString(s + QLatin1Char('Z'), Qt::ISODateWithMs);
        // Text that the added Z spoils, such as one with its own zone, is parsed as it stands.
        // wallClock then drops the zone and keeps the clock reading.
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            refuse(s, FieldType::DateTime, label);
        return wallClock(dt);
    }
    if (value.canConvert<QDateTime>()) {
        const QDateTime dt = value.toDateTime();
        // canConvert speaks for the type only, so a particular value can still fail to convert and
        // must be checked.
        if (dt.isValid())
            return wallClock(dt);
    }
    refuse(value.toString(), FieldType::DateTime, label);
}

// The text is not trimmed, so one made of blanks does not count as empty and goes on to the
// converter of its type.
bool isEmptyText(const QVariant& v)
{
    const auto id = v.metaType().id();
    return (id == QMetaType::QString && v.toString().isEmpty()) ||
           (id == QMetaType::QByteArray && v.toByteArray().isEmpty());
}

} // namespace

void requireExactWhole(const QVariant& number, const QString& label)
{
    // convertForField returns a finite double without looking at its size, so a caller that needs
    // the limit has to ask for it here. Nulls pass, and so does 2^53 itself.
    if (number.isValid() && !number.isNull() && std::abs(number.toDouble()) > double(kLargestExactWhole))
        notExact(valueToText(number, FieldType::Double), label);
}

// Reads the value in place through constData, which is valid only because the cast in each case
// matches the type id just tested. An int needs its own null test, as a null int variant would
// read as a plain number; a null string is already ruled out as empty.
bool keptAsItIs(const QVariant& value, FieldType t)
{
    switch (typeIdOf(value)) {
    case QMetaType::Int:
        return !isNullValue(value) && keptAsItIs(*static_cast<const int*>(value.constData()), t);
    case QMetaType::QString:
        return keptAsItIs(*static_cast<const QString*>(value.constData()), t);
    default:
        // A finite double for a Double field also gets false, although convertForField returns it
        // unchanged through a test of its own.
        return false;
    }
}

QVariant convertForField(const QVariant& value, FieldType t, const QString& label, const QString& dateFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    // A value already of the field's type comes back as it is, as the checks
    // below would give it (every param and field set from code).
    if (keptAsItIs(value, t))
        return value;
    const auto id = value.metaType().id();
    if (id == QMetaType::Double && t == FieldType::Double && std::isfinite(value.toDouble()))
        return value;
    // Blobs are left out, so an empty byte array stays an empty blob and does not turn into null.
    if (t != FieldType::Blob && isEmptyText(value))
        return {};
    switch (t) {
    case FieldType::FixedText:
    case FieldType::Text:
        if (value.metaType().id() == QMetaType::QString)
            return value;
        // 100000000 is stored as its digits this way, where the shortest general format would give
        // 1e+08.
        if (value.metaType().id() == QMetaType::Double)
            return valueToText(value, FieldType::Double);
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return toInteger(value, t, label);
    case FieldType::Double:
        return toDouble(value, label);
    case FieldType::DateTime:
        return toDateTime(value, label, dateFormat);
    case FieldType::Blob:
        return value.toByteArray();
    }
    return value;
}

namespace {
// Bool is not in the list, so sameValue does not treat it as a number.
bool isNumberVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Settled before anything is converted, as a null number would otherwise read as 0 and equal a
    // real zero.
    if (an || bn)
        return an && bn;
    if (isNumberVariant(a) && isNumberVariant(b))
        return a.toDouble() == b.toDouble();
    if (isNumberVariant(a) || isNumberVariant(b)) {
        // A number against text: compare as numbers when the text is one.
        bool ok = false;
        // The text is trimmed and read with a decimal point only: " 5.0" equals 5, but "5,0" is no
        // number here and so equals none.
        const double x = (isNumberVariant(a) ? b : a).toString().trimmed().toDouble(&ok);
        return ok && x == (isNumberVariant(a) ? a : b).toDouble();
    }
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.metaType().id() == QMetaType::QByteArray && b.metaType().id() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    const QString sa = a.toString(), sb = b.toString();
    // Only blanks at the end are ignored: "AB  " equals "AB", while " AB" does not.
    return withoutTrailingBlanks(sa).compare(withoutTrailingBlanks(sb),
                                             caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

QString valueToText(const QVariant& v, FieldType t, const QString& dateFormat)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (t) {
    case FieldType::Double: {
        // Whole numbers by their digits as far as a double holds them
        // exactly, others as the shortest text that reads back the same.
        const double d = v.toDouble();
        // The size test keeps the cast exact and sends infinity, which equals its own truncation,
        // to the general format below.
        if (std::trunc(d) == d && std::abs(d) <= double(kLargestExactWhole))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (dateFormat.isEmpty())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The time is added after the date format, the layout fromShortDateFormat reads: with
        // "dd/MM/yyyy" the text "05/03/2024 14:30:00" goes both ways. Milliseconds are dropped.
        return dt.toString(dateFormat + QStringLiteral(" HH:mm:ss"));
    }
    case FieldType::Blob:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        // A double held under a text or integer type is sent to the Double case, so that it gets
        // the same digits there.
        if (v.metaType().id() == QMetaType::Double)
            return valueToText(v, FieldType::Double, dateFormat);
        return v.toString();
    }
}

} // namespace zorvik
