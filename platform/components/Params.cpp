#include "components/Params.h"

#include "components/SameValue.h"
#include "components/UserError.h"

namespace zorvik {

void Param::setValue(const QVariant& v)
{
    // What code mostly assigns, already of the param's type, as the
    // conversion would keep it.
    const int id = v.metaType().id();
    bool asItIs = false;
    if (id == QMetaType::Int && !v.isNull()) {
        const int n = *static_cast<const int*>(v.constData());
        asItIs = type_ == FieldType::Integer || (type_ == FieldType::SmallInt && n >= -32768 && n <= 32767);
    } else if (id == QMetaType::QString) {
        asItIs = (type_ == FieldType::Text || type_ == FieldType::FixedText) &&
                 !static_cast<const QString*>(v.constData())->isEmpty();
    }
    if (asItIs) {
        value_ = v;
        return;
    }
    value_ = convertForField(v, type_, name_);
}

Param& Params::add(const QString& name, FieldType type)
{
    if (Param* p = findParam(name))
        return *p;
    list_.append(Param(name, type));
    return list_.last();
}

Param* Params::findParam(const QString& name)
{
    // Names are unique without regard to case (add), and code mostly spells
    // them as they were added: a plain comparison finds those first.
    for (Param& p : list_)
        if (sameText(p.name(), name))
            return &p;
    for (Param& p : list_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Params::paramByName(const QString& name)
{
    if (Param* p = findParam(name))
        return *p;
    throw UserError(QStringLiteral("No existe el parámetro '%1'.").arg(name));
}

ParamList Params::toList() const
{
    if (sent_.size() != list_.size() || !sent_.isDetached()) {
        ParamList out;
        out.reserve(list_.size());
        for (const Param& p : list_)
            out.append(ParamValue{p.name(), p.dataType(), p.value()});
        sent_ = std::move(out);
        return sent_;
    }
    for (qsizetype i = 0; i < list_.size(); ++i) {
        const Param& p = list_[i];
        ParamValue& v = sent_[i];
        if (!sameText(v.name, p.name()))
            v.name = p.name();
        v.type = p.dataType();
        v.value = p.value();
    }
    return sent_;
}

} // namespace zorvik
