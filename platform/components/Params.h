#pragma once
// Named, typed statement parameters of a client dataset. The values are
// held as the list a read sends, so that a read sends them without
// copying; a Param is the handle code sets one of them through.
#include "components/DataPacket.h"
#include "components/ozorvikopr_export.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <deque>

namespace zorvik {

class Params;

class OZORVIKOPR_EXPORT Param {
public:
    const QString& name() const { return held().name; }
    FieldType dataType() const { return held().type; }
    const QVariant& value() const { return held().value; }
    bool isNull() const { return value().isNull(); }
    // Converts to the parameter's type (a refusal throws UserError).
    void setValue(const QVariant& v);
    void setAsSmallInt(int v) { setKept(v); }
    void setAsInteger(int v) { setKept(v); }
    void setAsString(const QString& v) { setKept(v); }
    void setAsFloat(double v) { setValue(v); }
    void clear();

private:
    friend class Params;
    Param(Params& owner, qsizetype index)
        : owner_(&owner),
          index_(index)
    {}
    const ParamValue& held() const;
    // A number or text set again where the param holds one already, without
    // a QVariant made for it: what code sets read after read.
    template <class T>
    void setKept(const T& v);

    Params* owner_;
    qsizetype index_;
};

class OZORVIKOPR_EXPORT Params {
public:
    Params() = default;
    Params(const Params&) = delete; // its params refer to it
    Params& operator=(const Params&) = delete;

    Param& add(const QString& name, FieldType type);
    Param* findParam(const QString& name);   // case-insensitive
    Param& paramByName(const QString& name); // throws UserError
    int count() const { return int(values_.size()); }
    Param& at(int i) { return handles_[size_t(i)]; }
    const Param& at(int i) const { return handles_[size_t(i)]; }
    void clear();
    // The values as a read sends them: shared, not copied; a value set
    // while a read still holds the list leaves that read's list as it was.
    ParamList toList() const { return values_; }

private:
    friend class Param;
    ParamList values_;
    std::deque<Param> handles_; // one per value, at addresses that stay
};

} // namespace zorvik
