#include "DBEdit.h"

#include "Application.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "Look.h"

#include <QScopedValueRollback>

namespace zorvik {

DBEdit::DBEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
    link_.onActiveChanged = [this] { showValue(); };
    link_.onDataSetChanged = [this] { showValue(); };
    link_.onRecordChanged = [this](Field* f) {
        if (!f || f == field())
            showValue();
    };
    link_.onUpdateData = [this] { commit(); };
    connect(this, &QLineEdit::textEdited, this, [this] { Application::guarded([this] { onTextEdited(); }); });
    connect(this, &QLineEdit::editingFinished, this, [this] { onEditingFinished(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { onEditingFinished(); });
    applyReadOnly();
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(DataSource* source)
{
    link_.setDataSource(source);
    showValue();
}

void DBEdit::setDataField(const QString& name)
{
    fieldName_ = name;
    showValue();
}

Field* DBEdit::field() const
{
    const DataSet* ds = link_.dataSet();
    return ds && !fieldName_.isEmpty() ? ds->findField(fieldName_) : nullptr;
}

void DBEdit::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyReadOnly();
}

void DBEdit::setMaxLength(int length)
{
    maxLength_ = length;
    showValue();
}

void DBEdit::setLocked(bool locked)
{
    locked_ = locked;
    setBaseColor(*this, locked ? lockedColor() : windowColor(this));
    applyReadOnly();
}

void DBEdit::applyReadOnly()
{
    const Field* f = field();
    const bool implicit = !link_.active() || !f || f->kind() != FieldKind::Data;
    QLineEdit::setReadOnly(readOnly_ || locked_ || implicit);
}

void DBEdit::showValue()
{
    if (startingEdit_)
        return; // keep what the user just typed
    const Field* f = field();
    int width = maxLength_ > 0 ? maxLength_ : 32767;
    if (maxLength_ <= 0 && f && isTextType(f->dataType()) && f->size() > 0)
        width = f->size();
    QLineEdit::setMaxLength(width);
    const QString text = f && link_.active() ? f->displayText() : QString();
    if (text != QLineEdit::text()) {
        setText(text);
        setCursorPosition(0);
    }
    modified_ = false;
    applyReadOnly();
}

void DBEdit::onTextEdited()
{
    modified_ = true;
    DataSet* ds = link_.dataSet();
    if (!ds || !ds->isActive() || ds->isEditing())
        return;
    // Typing into a browsed record starts its edit; what the dataset then
    // announces must not replace the text being typed.
    const QString typed = text();
    const int cursor = cursorPosition();
    try {
        QScopedValueRollback guard(startingEdit_, true);
        ds->edit();
    } catch (...) {
        showValue();
        throw;
    }
    if (text() != typed) {
        setText(typed);
        setCursorPosition(cursor);
    }
    modified_ = true;
}

void DBEdit::onEditingFinished()
{
    Application::guarded([this] { commit(); });
}

void DBEdit::commit()
{
    if (!modified_)
        return;
    Field* f = field();
    DataSet* ds = link_.dataSet();
    if (!f || !ds || !ds->isEditing() || isReadOnly()) {
        showValue();
        return;
    }
    try {
        f->setValue(text());
    } catch (...) {
        showValue(); // the field keeps its value; so does the box
        throw;
    }
    showValue();
}

} // namespace zorvik
