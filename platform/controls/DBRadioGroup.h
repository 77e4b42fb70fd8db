#pragma once
// A data-bound radio group (TDBRadioGroup): one radio button per item, laid
// out in columns; the item whose stored value equals the field's value is
// selected. A choice by the user only fires OnChange: the screen decides
// whether and how the field is written.
#include "controls/FieldDataLink.h"
#include "controls/ozorvikcontrols_export.h"

#include <QGroupBox>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace zorvik {

class DataSource;
class Field;

class OZORVIKCONTROLS_EXPORT DBRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex)

public:
    explicit DBRadioGroup(QWidget* parent = nullptr, const QString& name = QString());
    ~DBRadioGroup() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name);
    const QString& dataField() const { return link_.fieldName(); }
    Field* field() const { return link_.field(); }

    // Captions and the values they stand for, item for item. Without
    // values an item stands for its caption.
    void setItems(const QStringList& captions, const QStringList& values = {});
    const QStringList& items() const { return captions_; }
    const QStringList& values() const { return values_; }
    void setColumns(int columns);
    int columns() const { return columns_; }

    int itemIndex() const; // -1 when none is selected
    void setItemIndex(int index);
    QString value() const; // stored value of the selected item; empty if none
    QRadioButton* button(int index) const;

    // The user selected another item (not fired when the record shows).
    std::function<void()> OnChange;

private:
    void rebuild();
    void showValue();
    QString valueOf(int index) const;

    FieldDataLink link_;
    QStringList captions_, values_;
    int columns_ = 1;
    QButtonGroup* group_;
    QGridLayout* layout_;
    bool showing_ = false;
};

} // namespace zorvik
