#pragma once
// Named, typed statement parameters of a client dataset.
#include "components/DataPacket.h"
#include "components/ozorvikopr_export.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace zorvik {

class OZORVIKOPR_EXPORT Param {
public:
    Param(const QString& name, FieldType type)
        : name_(name),
          type_(type)
    {}
    const QString& name() const { return name_; }
    FieldType dataType() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }
    // Converts to the parameter's type (a refusal throws UserError).
    void setValue(const QVariant& v);
    void setAsSmallInt(int v) { setValue(v); }
    void setAsInteger(int v) { setValue(v); }
    void setAsString(const QString& v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void clear() { value_ = QVariant(); }

private:
    QString name_;
    FieldType type_;
    QVariant value_;
};

class OZORVIKOPR_EXPORT Params {
public:
    Param& add(const QString& name, FieldType type);
    Param* findParam(const QString& name);   // case-insensitive
    Param& paramByName(const QString& name); // throws UserError
    int count() const { return int(list_.size()); }
    Param& at(int i) { return list_[i]; }
    const Param& at(int i) const { return list_[i]; }
    void clear() { list_.clear(); }
    ParamList toList() const;

private:
    QList<Param> list_;
    // The list handed out last: refreshed in place once no one holds it
    // (the read it went with is over), so that a dataset opened again and
    // again does not build a new one each time.
    mutable ParamList sent_;
};

} // namespace zorvik
