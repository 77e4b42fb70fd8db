#pragma once
// A field of a dataset: reads and writes the dataset's active record. Stored
// (data) fields hold a column of the rows; calculated fields are filled by
// the dataset's OnCalcFields; lookup fields read a column of another dataset
// through a key.
#include "components/FieldType.h"
#include "components/ozorvikopr_export.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

namespace zorvik {

class DataSet;

enum class FieldKind { Data, Calculated, Lookup };

class OZORVIKOPR_EXPORT Field : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fieldName READ fieldName CONSTANT)
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QString displayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    // OnValidate sees the new value (also through value()); throwing refuses
    // it and the previous value stays. OnChange runs after the value is stored.
    using ValidateHandler = std::function<void(Field& field, const QVariant& newValue)>;
    using ChangeHandler = std::function<void(Field& field)>;

    Field(DataSet* dataSet, const QString& fieldName, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    ~Field() override;

    DataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    int size() const { return size_; }
    FieldKind kind() const { return kind_; }
    bool isCalculated() const { return kind_ == FieldKind::Calculated; }
    bool isLookup() const { return kind_ == FieldKind::Lookup; }
    int index() const { return index_; } // position among the dataset's fields

    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& l) { label_ = l; }
    bool isKey() const { return key_; }
    void setKey(bool k) { key_ = k; }
    bool isRequired() const { return required_; }
    void setRequired(bool r) { required_ = r; }
    int displayWidth() const { return displayWidth_ > 0 ? displayWidth_ : size_; }
    void setDisplayWidth(int w) { displayWidth_ = w; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // The record's identity as the database gives it, which no change of
    // the key touches: the record is found again by it. Nobody types it, it
    // is not shown, and a new record starts without it.
    bool isIdentity() const { return identity_; }
    void setIdentity(bool i)
    {
        identity_ = i;
        visible_ = visible_ && !i;
    }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // Lookup definition: value of `resultField` in the row of `list` whose
    // `listKeyFields` equal this dataset's `keyFields` (";"-separated).
    void setLookup(DataSet* list, const QString& keyFields, const QString& listKeyFields, const QString& resultField);
    DataSet* lookupDataSet() const { return lookupList_; }
    const QString& lookupKeyFields() const { return lookupListKeys_; }
    const QString& keyFields() const { return lookupKeys_; }
    const QString& lookupResultField() const { return lookupResult_; }

    // Value of the active record. Fixed text reads blank-padded to its width;
    // null reads as an invalid QVariant.
    QVariant value() const;
    bool isNull() const;
    QString asString() const; // null gives empty text
    int asInteger() const;    // null gives 0
    double asFloat() const;   // null gives 0
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // Text shown in controls: as asString(), without the padding of fixed text.
    QString displayText() const;
    // The same text for any value of this field (one the record held, say).
    QString displayTextOf(const QVariant& v) const;
    // Value as the record held it when editing began (the server's copy).
    QVariant oldValue() const;

    // Assignment: conversion to the field's type, range check, cut to width,
    // OnValidate, store, OnChange, notification, recalculation.
    void setValue(const QVariant& v);
    void setAsString(const QString& s) { setValue(s); }
    void setAsInteger(int n) { setValue(n); }
    void setAsFloat(double d) { setValue(d); }
    void clear() { setValue(QVariant()); }

    // Converts without storing: what setValue would store (throws as it does).
    QVariant convert(const QVariant& v) const;

    ValidateHandler OnValidate;
    ChangeHandler OnChange;

private:
    friend class DataSet;
    QString dateFormat() const; // the data set's for instants, none for other types
    // value() without the blank padding of fixed text.
    QVariant unpaddedValue() const;
    // `s` no longer than this text field's width.
    QString cutToWidth(const QString& s) const;

    DataSet* dataSet_;
    QString name_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    int index_ = -1;
    int slot_ = -1; // column of the rows (data) or of the calculation buffer
    QString label_;
    bool key_ = false;
    bool required_ = false;
    bool visible_ = true;
    bool identity_ = false;
    int displayWidth_ = 0;
    int tag_ = 0;
    QPointer<DataSet> lookupList_;
    QString lookupKeys_, lookupListKeys_, lookupResult_;
};

} // namespace zorvik
