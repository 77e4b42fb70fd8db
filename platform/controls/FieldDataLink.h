#pragma once
// The binding of one control to one field of a data source (TFieldDataLink).
// It finds the field by name every time, since dynamic fields are replaced
// whenever their dataset reopens; it tells the control when to show the
// field's value (record, field or dataset changes); it keeps whether the
// control holds a change not yet written and writes it before a post.
#include "components/DataLink.h"
// DataLink hands out its QPointer inline: complete types.
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "controls/ozorvikcontrols_export.h"

#include <QString>
#include <functional>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT FieldDataLink final : public DataLink {
public:
    // `show` puts the field's value (field() may be null) into the control;
    // `write` stores what the control holds into the field and may throw.
    explicit FieldDataLink(std::function<void()> show, std::function<void(Field&)> write = {});

    void setFieldName(const QString& name); // shows the new field's value
    const QString& fieldName() const { return fieldName_; }
    Field* field() const; // null when the dataset has no such field now

    // Read-only as the control is set; canModify() adds what the data
    // imposes: an open dataset and a stored (not calculated) field.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool canModify() const;

    // The control holds a change the field does not have yet.
    void setModified() { modified_ = true; }
    bool isModified() const { return modified_; }

    // Starts the edit of the current record for a change the control
    // holds; what the dataset announces meanwhile does not replace what the
    // control shows. Throws when the dataset refuses the edit.
    void edit();

    // Writes a pending change into the field now. A refusal shows the
    // field's value again and is rethrown.
    void updateRecord();

    // Shows the field's value again, dropping any pending change.
    void reset();

protected:
    void activeChanged() override { reset(); }
    void dataSetChanged() override { reset(); }
    void recordChanged(Field* field) override;
    void updateData() override { updateRecord(); }

private:
    std::function<void()> show_;
    std::function<void(Field&)> write_;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool startingEdit_ = false;
};

} // namespace zorvik
