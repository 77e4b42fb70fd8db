#include "components/Field.h"

#include "components/DataSet.h"
#include "components/TextWidth.h"
#include "components/UserError.h"

#include <QDateTime>

namespace zorvik {

// The dataset must not be null: it becomes the QObject parent, which deletes the field, and its
// name is read here as a prefix. With dataset "Orders" and field "Id" the object name is
// "OrdersId"; renaming the dataset later does not change it.
Field::Field(DataSet* dataSet, const QString& fieldName, FieldType type, int size, FieldKind kind)
    : QObject(dataSet),
      dataSet_(dataSet),
      name_(fieldName),
      type_(type),
      size_(size),
      kind_(kind)
{
    setObjectName(dataSet->objectName() + fieldName);
}

Field::~Field() = default;

// Only records the definition; names are not checked here. The list is held by a QPointer, so it
// reads as null once that dataset is destroyed.
void Field::setLookup(DataSet* list, const QString& keyFields, const QString& listKeyFields, const QString& resultField)
{
    lookupList_ = list;
    lookupKeys_ = keyFields;
    lookupListKeys_ = listKeyFields;
    lookupResult_ = resultField;
}

QVariant Field::unpaddedValue() const
{
    QVariant v;
    switch (kind_) {
    case FieldKind::Data:
        v = dataSet_->storedValue(*this);
        break;
    case FieldKind::Calculated:
        v = dataSet_->calculatedValue(*this);
        break;
    case FieldKind::Lookup:
        v = dataSet_->lookupValue(*this, dataSet_->activeData());
        break;
    }
    // A name read from a list is shown no wider than its field.
    if (kind_ == FieldKind::Lookup && size_ > 0 && isTextType(type_) && v.metaType().id() == QMetaType::QString)
        return cutToWidth(v.toString());
    return v;
}

QString Field::dateFormat() const
{
    // Only instants are written or read by the format (asked of the
    // application, so not for every text and number).
    return type_ == FieldType::DateTime ? dataSet_->dateFormat() : QString();
}

QVariant Field::value() const
{
    const bool padded = type_ == FieldType::FixedText && size_ > 0;
    if (padded && kind_ == FieldKind::Data)
        if (std::optional<QString> s = dataSet_->storedText(*this, {.padTo = size_}))
            return std::move(*s);
    QVariant v = unpaddedValue();
    if (padded && v.metaType().id() == QMetaType::QString)
        if (const qsizetype chars = characterCount(v.toString()); chars < size_)
            return v.toString() + QString(size_ - chars, QLatin1Char(' '));
    return v;
}

bool Field::isNull() const
{
    if (kind_ == FieldKind::Data)
        return dataSet_->storedIsNull(*this); // without making the value
    const QVariant v = unpaddedValue();       // padding makes no value null or not
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return valueToText(value(), type_, dateFormat());
}

QString Field::displayText() const
{
    // Stored text as it shows, made at once.
    if (kind_ == FieldKind::Data && (type_ == FieldType::Text || type_ == FieldType::FixedText))
        if (std::optional<QString> s = dataSet_->storedText(*this, {.trimEnd = type_ == FieldType::FixedText}))
            return std::move(*s);
    // The padding that value() adds to fixed text would only be cut again.
    return displayTextOf(type_ == FieldType::FixedText ? unpaddedValue() : value());
}

QString Field::displayTextOf(const QVariant& v) const
{
    QString s = valueToText(v, type_, dateFormat());
    if (type_ == FieldType::FixedText)
        s.truncate(withoutTrailingBlanks(s).size());
    return s;
}

int Field::asInteger() const
{
    // Text that is not a whole number, such as "12x", gives 0, the same result as null.
    const QVariant v = unpaddedValue(); // numbers read from text are trimmed anyway
    if (v.isNull())
        return 0;
    bool ok = false;
    const int n = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
    return ok ? n : 0;
}

double Field::asFloat() const
{
    const QVariant v = unpaddedValue();
    if (v.isNull())
        return 0;
    return v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
}

QDateTime Field::asDateTime() const
{
    return value().toDateTime();
}

QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

QVariant Field::oldValue() const
{
    // Only Edit has an earlier copy to show. In every other state, Insert included, this is the
    // current value.
    if (kind_ == FieldKind::Data && dataSet_->state() == DataSetState::Edit)
        return dataSet_->oldBuf_[slot_];
    return value();
}

QVariant Field::convert(const QVariant& v) const
{
    QVariant out = convertForField(v, type_, displayLabel(), dateFormat());
    if (type_ == FieldType::Double)
        requireExactWhole(out, displayLabel()); // a value assigned, not only a text
    if (isTextType(type_) && size_ > 0 && out.metaType().id() == QMetaType::QString)
        return cutToWidth(out.toString());
    return out;
}

QString Field::cutToWidth(const QString& s) const
{
    // In characters, as the database counts the width, and never inside a
    // surrogate pair, which would leave half a character.
    const QStringView cut = leftCharacters(s, size_);
    return cut.size() == s.size() ? s : cut.toString();
}

void Field::setValue(const QVariant& v)
{
    DataSet& ds = *dataSet_;
    switch (kind_) {
    case FieldKind::Lookup:
        throw UserError(
            QStringLiteral("El campo %1 se muestra desde una lista y no se puede modificar.").arg(displayLabel()));
    case FieldKind::Calculated:
        if (ds.state() != DataSetState::CalcFields)
            throw UserError(
                QStringLiteral("El campo calculado %1 solo se asigna al calcular el registro.").arg(displayLabel()));
        ds.storeCalcValue(*this, convert(v));
        return;
    case FieldKind::Data:
        break;
    }
    if (!ds.isEditing())
        throw UserError(
            QStringLiteral("No se puede modificar el campo %1: el registro no está en edición ni en inserción.")
                .arg(displayLabel()));
    // Conversion runs before anything is stored, so a value it rejects leaves the record untouched
    // and calls no handler.
    const QVariant newValue = convert(v);
    if (OnValidate) {
        // The handler reads the new value through the field; a refusal puts
        // the previous one back.
        const QVariant previous = ds.storedValue(*this);
        ds.storeValue(*this, newValue);
        try {
            OnValidate(*this, newValue);
        } catch (...) {
            // The handler may have ended the edit before throwing; then there is no edit buffer to
            // restore.
            if (ds.isEditing())
                ds.storeValue(*this, previous);
            throw;
        }
    }
    // Stored again after validation, so the validated value wins even if the handler assigned this
    // field something else.
    ds.storeValue(*this, newValue);
    if (OnChange)
        OnChange(*this);
    ds.afterValueStored(*this);
}

} // namespace zorvik
