#include "components/Params.h"

#include "components/SameValue.h"
#include "components/UserError.h"

namespace zorvik {

const ParamValue& Param::held() const
{
    return owner_->values_.at(index_); // read without detaching a list a read holds
}

void Param::clear()
{
    owner_->values_[index_].value = QVariant();
}

void Param::setValue(const QVariant& v)
{
    ParamValue& held = owner_->values_[index_];
    if (keptAsItIs(v, held.type)) {
        held.value = v;
        return;
    }
    // Converted before the value is touched: a refusal leaves it as it was.
    held.value = convertForField(v, held.type, held.name);
}

template <class T>
void Param::setKept(const T& v)
{
    ParamValue& held = owner_->values_[index_];
    if (keptAsItIs(v, held.type) && typeIdOf(held.value) == QMetaType::fromType<T>().id() &&
        !isNullValue(held.value)) {
        held.value.setValue(v); // in the value's own storage
        return;
    }
    setValue(QVariant(v));
}
template void Param::setKept(const int&);
template void Param::setKept(const QString&);

Param& Params::add(const QString& name, FieldType type)
{
    if (Param* p = findParam(name))
        return *p;
    values_.append(ParamValue{name, type, QVariant()});
    handles_.push_back(Param(*this, values_.size() - 1));
    return handles_.back();
}

void Params::clear()
{
    values_.clear();
    handles_.clear();
}

Param* Params::findParam(const QString& name)
{
    // Names are unique without regard to case (add), and code mostly spells
    // them as they were added: a plain comparison finds those first.
    for (qsizetype i = 0; i < values_.size(); ++i)
        if (sameText(values_.at(i).name, name))
            return &handles_[size_t(i)];
    for (qsizetype i = 0; i < values_.size(); ++i)
        if (values_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return &handles_[size_t(i)];
    return nullptr;
}

Param& Params::paramByName(const QString& name)
{
    if (Param* p = findParam(name))
        return *p;
    throw UserError(QStringLiteral("No existe el parámetro '%1'.").arg(name));
}

} // namespace zorvik
