#pragma once
// A data-bound lookup combo (TDBLookupComboBox): offers the rows of a list
// dataset and stores the chosen row's key in the data field. The closed box
// shows the first list field (the name); the open list shows all of them,
// name first ("Corriente — CRR").
#include "controls/FieldDataLink.h"
#include "controls/OwnerLink.h"
#include "controls/ozorvikcontrols_export.h"

#include <QComboBox>

namespace zorvik {

class DataSource;
class Field;

class OZORVIKCONTROLS_EXPORT DBLookupComboBox : public QComboBox, private LinkOwner {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString KeyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString ListField READ listField WRITE setListField)
    Q_PROPERTY(int DropDownWidth READ dropDownWidth WRITE setDropDownWidth)

public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ListTextRole = Qt::UserRole + 1;

    explicit DBLookupComboBox(QWidget* parent = nullptr, const QString& name = QString());
    ~DBLookupComboBox() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name);
    const QString& dataField() const { return link_.fieldName(); }
    Field* field() const { return link_.field(); }

    void setListSource(DataSource* source);
    DataSource* listSource() const { return listLink_.dataSource(); }
    void setKeyField(const QString& name);
    const QString& keyField() const { return keyField_; }
    // The fields shown, ";"-separated, the name first.
    void setListField(const QString& names);
    const QString& listField() const { return listFields_; }

    void setDropDownWidth(int width) { dropDownWidth_ = width; }
    int dropDownWidth() const { return dropDownWidth_; }

    void showPopup() override;

private:
    // Events of the list source: the list follows its rows, not its cursor.
    void dataEvent(DataEvent event, const DataEventInfo& info) override;
    void activeChanged() override { reloadList(); }
    void reloadList();
    void showValue();
    void choose(int index);

    FieldDataLink link_;
    OwnerLink listLink_;
    QString keyField_, listFields_;
    int dropDownWidth_ = 0;
};

} // namespace zorvik
