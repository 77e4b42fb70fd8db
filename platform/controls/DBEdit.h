#pragma once
// A data-bound edit box (TDBEdit): shows one field of the current record and
// writes what the user typed into it, through its field link.
#include "controls/FieldDataLink.h"
#include "controls/ozorvikcontrols_export.h"

#include <QLineEdit>

namespace zorvik {

class DataSet;
class DataSource;
class Field;

class OZORVIKCONTROLS_EXPORT DBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)

public:
    explicit DBEdit(QWidget* parent = nullptr, const QString& name = QString());
    ~DBEdit() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name);
    const QString& dataField() const { return link_.fieldName(); }
    Field* field() const { return link_.field(); } // null when the dataset has no such field now
    // Typed text not yet written to the field.
    bool isModified() const { return link_.isModified(); }

    // Read-only as the screen sets it. It hides QLineEdit::setReadOnly so
    // that the screen's choice survives the implicit read-only of a closed
    // dataset or a calculated field; isReadOnly() gives the effect of both,
    // and an edit that is read-only in effect is out of the Tab order.
    void setReadOnly(bool readOnly);
    bool readOnlyBySetting() const { return readOnly_; }

    // 0 (the default): as wide as a text field. Any other value is this
    // box's own limit, kept whatever the field.
    void setMaxLength(int length);

    // Locked: read-only and grey. Open: writable (unless set read-only or
    // implicitly so) on the window colour.
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }

    // Writes the pending text into the field now; throws when the field
    // refuses it (the text then shows the field's value again, selected,
    // and the edit has the focus).
    void commit();

private:
    void showValue();
    void applyReadOnly();
    void onTextEdited();

    FieldDataLink link_;
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool locked_ = false;
};

} // namespace zorvik
