/*
 * Finds values whose stored form differs from what their packet value would write, and carries
 * that form along with the row. readsAsStored makes the decision, add and appendTo put the
 * exceptions in one extra value at the end of the row, and storedForm gets them back when the row
 * is to be found again.
 */
#include "appserver/StoredForm.h"

#include "components/FieldType.h"

namespace appsrv {

namespace {

bool isIntegral(int type)
{
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
           type == QMetaType::ULongLong;
}

} // namespace

// By shape: digits and separators where they belong.
bool hasStoredDateTimeShape(QStringView s)
{
    static constexpr char shape[] = "dddd-dd-dd dd:dd:dd.ddd";
    // The array's size counts its terminating zero, hence the - 1: the text must have exactly 23
    // characters.
    if (s.size() != qsizetype(sizeof shape - 1))
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (shape[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(shape[i]))
            return false;
    }
    return true;
}

// Decided from the stored value's own kind and text, without building the
// value that binding would write: it runs for every value read.
bool readsAsStored(const QVariant& stored, const QVariant& read, zorvik::FieldType type, bool blankPadded)
{
    if (stored.isNull())
        return true;
    const int kind = stored.metaType().id();
    switch (type) {
    case zorvik::FieldType::FixedText: {
        if (kind != QMetaType::QString)
            return false;
        // Trailing blanks do not matter to such a comparison. Otherwise a stored "AB " needs a
        // note, as "AB" would not match it.
        if (blankPadded)
            return true;
        const QString text = stored.toString();
        return text.isEmpty() || text.back() != QLatin1Char(' ');
    }
    case zorvik::FieldType::Text:
        return kind == QMetaType::QString;
    case zorvik::FieldType::SmallInt:
    case zorvik::FieldType::Integer:
        // The comparison catches a number that changed when it was read into the field's type.
        return isIntegral(kind) && stored.toLongLong() == read.toLongLong();
    case zorvik::FieldType::Double:
        return kind == QMetaType::Double || isIntegral(kind);
    // "2024-01-31 10:20:30.5" fails by its length. The null test is for text of the right shape
    // that could not be read as a date.
    case zorvik::FieldType::DateTime:
        // The fixed-position reader gives back exactly this text, when valid.
        return kind == QMetaType::QString && !read.isNull() && hasStoredDateTimeShape(stored.toString());
    case zorvik::FieldType::Blob:
        return kind == QMetaType::QByteArray;
    }
    return false;
}

void StoredFormNote::add(qsizetype column, const QVariant& stored, const QVariant& read)
{
    // Sized only at the first entry, so that a row without exceptions costs no list.
    if (entries_.isEmpty())
        entries_.resize(columns_);
    entries_[column] = QVariantList{stored, read};
}

void StoredFormNote::appendTo(zorvik::Row& row)
{
    // The whole note goes in as one value, which makes the row columns + 1 long, the size
    // storedForm looks for. The exchange empties the collector for the next row.
    if (!entries_.isEmpty())
        row.append(QVariant(std::exchange(entries_, {})));
}

std::optional<QVariant> StoredFormNote::storedForm(const zorvik::Row& oldValues, qsizetype columns, qsizetype column,
                                                   const QVariant& original)
{
    if (oldValues.size() != columns + 1)
        return std::nullopt;
    const QVariantList note = oldValues.last().toList();
    // A column without an entry gives an empty list here and fails the size test below.
    const QVariantList entry = note.value(column).toList();
    if (entry.size() != 2 || !zorvik::sameValue(entry[1], original))
        return std::nullopt;
    return entry[0];
}

} // namespace appsrv
