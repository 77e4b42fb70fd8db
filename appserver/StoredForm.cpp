#include "StoredForm.h"

#include "ColumnTypes.h"
#include "FieldType.h"

namespace appsrv {

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

} // namespace

bool sameStored(const QVariant& stored, const QVariant& bound, zorvik::FieldType type, bool blankPadded)
{
    if (stored.isNull() || bound.isNull())
        return stored.isNull() == bound.isNull();
    const int s = stored.metaType().id(), b = bound.metaType().id();
    if (s == QMetaType::QString && b == QMetaType::QString) {
        if (blankPadded && type == zorvik::FieldType::FixedText)
            return rightTrimmed(stored.toString()) == rightTrimmed(bound.toString());
        return stored.toString() == bound.toString();
    }
    if (isNumber(stored) && isNumber(bound)) {
        if (isFloating(stored) || isFloating(bound))
            return stored.toDouble() == bound.toDouble();
        return stored.toLongLong() == bound.toLongLong();
    }
    if (s == QMetaType::QByteArray && b == QMetaType::QByteArray)
        return stored.toByteArray() == bound.toByteArray();
    return false;
}

void StoredFormNote::add(qsizetype column, const QVariant& stored, const QVariant& read)
{
    if (entries_.isEmpty())
        entries_.resize(columns_);
    entries_[column] = QVariantList{stored, read};
}

void StoredFormNote::appendTo(zorvik::Row& row)
{
    if (!entries_.isEmpty())
        row.append(QVariant(std::exchange(entries_, {})));
}

std::optional<QVariant> StoredFormNote::storedForm(const zorvik::Row& oldValues, qsizetype columns, qsizetype column,
                                                   const QVariant& original)
{
    if (oldValues.size() != columns + 1)
        return std::nullopt;
    const QVariantList note = oldValues.last().toList();
    const QVariantList entry = note.value(column).toList();
    if (entry.size() != 2 || !zorvik::sameValue(entry[1], original))
        return std::nullopt;
    return entry[0];
}

} // namespace appsrv
