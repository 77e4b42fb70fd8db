#pragma once
// Field types of the data layer and the conversions every dataset, param and
// provider shares, so that a value typed by a user, sent by the server or
// written by a lookup is converted the same way everywhere.
#include "components/ozorvikopr_export.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace zorvik {

enum class FieldType {
    FixedText, // CHAR(n): reads blank-padded to its width
    Text,      // VARCHAR: read as stored
    SmallInt,  // 16-bit signed
    Integer,   // 32-bit signed
    Double,
    DateTime,
    Blob,
};

OZORVIKOPR_EXPORT QString fieldTypeName(FieldType t);
OZORVIKOPR_EXPORT bool isTextType(FieldType t);
OZORVIKOPR_EXPORT bool isNumericType(FieldType t);

// Converts `value` to the storage form of a field of type `t`: text is parsed
// (decimal integers, decimals with '.' or ',', dates in `dateFormat`), numbers
// are range-checked, empty text becomes null. Throws UserError with a Spanish
// message naming `label` when the value does not fit. Text is not cut here.
OZORVIKOPR_EXPORT QVariant convertForField(const QVariant& value, FieldType t, const QString& label,
                                           const QString& dateFormat = QString());
// Refuses (UserError naming `label`) a number beyond 2^53, the largest whole
// number a double holds exactly: the codes kept in double columns must not
// change when they are stored. convertForField refuses such text by itself.
OZORVIKOPR_EXPORT void requireExactWhole(const QVariant& number, const QString& label);
// Whether convertForField gives `value` back as it is, answered without the
// conversion: an int of an integer type (in range for a small one), or a
// text that is not empty for a text type. What code mostly assigns.
OZORVIKOPR_EXPORT bool keptAsItIs(const QVariant& value, FieldType t);
// The same for a value not yet in a QVariant.
inline bool keptAsItIs(int n, FieldType t)
{
    return t == FieldType::Integer || (t == FieldType::SmallInt && n >= -32768 && n <= 32767);
}
inline bool keptAsItIs(const QString& text, FieldType t)
{
    return isTextType(t) && !text.isEmpty();
}

// The length of the `n` code units at `s` without the blanks after them: a
// fixed-width text as it shows. One rule for every form a text is held in
// (UTF-16, Latin-1, UTF-8), where a blank is one code unit alike.
template <class Char>
constexpr qsizetype lengthWithoutTrailingBlanks(const Char* s, qsizetype n) noexcept
{
    while (n > 0 && s[n - 1] == Char(u' '))
        --n;
    return n;
}
inline QStringView withoutTrailingBlanks(QStringView s)
{
    return s.left(lengthWithoutTrailingBlanks(s.utf16(), s.size()));
}
inline QLatin1StringView withoutTrailingBlanks(QLatin1StringView s)
{
    return s.left(lengthWithoutTrailingBlanks(s.data(), s.size()));
}

// Equality as the data layer sees it: numbers by value, fixed text without
// trailing blanks, optionally case-insensitive; null equals only null.
OZORVIKOPR_EXPORT bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

// Text form of a stored value (numbers without exponent, dates in
// `dateFormat`); null gives empty text.
OZORVIKOPR_EXPORT QString valueToText(const QVariant& v, FieldType t, const QString& dateFormat = QString());

} // namespace zorvik
