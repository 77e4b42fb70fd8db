/*
 * Connects a control to a field through two callbacks. Dataset notifications reach reset(), which
 * drops the pending change and calls show_; updateRecord() sends a change marked by setModified()
 * through write_, then shows the field again. show_ is called untested, so it must hold a
 * function.
 */
#include "controls/FieldDataLink.h"

#include "components/Field.h"

#include <QScopedValueRollback>

namespace zorvik {

FieldDataLink::FieldDataLink(std::function<void()> show, std::function<void(Field&)> write)
    : show_(std::move(show)),
      write_(std::move(write))
{}

void FieldDataLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    reset();
}

Field* FieldDataLink::field() const
{
    const DataSet* ds = dataSet();
    return ds && !fieldName_.isEmpty() ? ds->findField(fieldName_) : nullptr;
}

bool FieldDataLink::canModify() const
{
    const Field* f = field();
    return !readOnly_ && active() && f && f->kind() == FieldKind::Data;
}

void FieldDataLink::recordChanged(Field* field)
{
    // A null field stands for the whole record.
    if (!field || field == this->field())
        reset();
}

void FieldDataLink::reset()
{
    if (startingEdit_)
        return; // keep what the user just typed
    modified_ = false;
    show_();
}

void FieldDataLink::edit()
{
    DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEditing())
        return;
    // The guard clears the flag even when edit() throws, so later resets work again.
    QScopedValueRollback guard(startingEdit_, true);
    ds->edit();
}

void FieldDataLink::updateRecord()
{
    if (!modified_)
        return;
    Field* f = field();
    // A change that cannot be stored is discarded and the control returns to the field's value.
    if (!f || !editing() || !canModify() || !write_) {
        reset();
        return;
    }
    try {
        write_(*f);
    } catch (...) {
        reset(); // the field keeps its value; so does the control
        throw;
    }
    reset();
}

} // namespace zorvik
