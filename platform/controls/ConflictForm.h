#pragma once
// What a refused post would have written beside what is stored now, after
// someone else changed or deleted the record since it was read: field by
// field, the value the user read, the value stored now and the user's own,
// the fields that differ marked. The user takes the stored record with
// their changes on top, inserts their values as a new record when the
// stored one is gone (found by its identity where it has one, so a record
// whose key another user changed is not taken for gone), or keeps editing.
// Where the database's history recorded who changed the record since it was
// read, the form says who changed which fields, and when.
// Nothing is written here: the record waits for the user's post.
#include "components/RecordConflict.h"
#include "components/RowTable.h"
#include "controls/ozorvikcontrols_export.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QTableWidget;

namespace zorvik {

class DataSet;
class Field;

class OZORVIKCONTROLS_EXPORT ConflictForm : public QDialog {
    Q_OBJECT
public:
    // `stored`: the record as stored now; none when it is gone. `history`:
    // the changes since the read (RecordConflict::history).
    ConflictForm(const DataSet& ds, const std::optional<Row>& stored, const QList<ChangeNote>& history = {},
                 QWidget* parent = nullptr);

    // Reads the record of `ds` again, shows the form over `parent` and does
    // what the user chose there. Throws what the reading throws.
    static void resolve(DataSet& ds, QWidget* parent, const QList<ChangeNote>& history = {});

    // Who changed a field since it was read.
    enum class Change { None, Other, Own, Both };

    // What another user changed in the record as `stored` holds it now, in
    // one sentence: each field by its label, the value read and the value
    // stored ("Otro usuario cambió Nro. Cuenta: 1 → 2."), and who saved it
    // where the write stamped it; empty when only the audit fields differ.
    static QString otherChanges(const DataSet& ds, const Row& stored);

    // The same from the history, in one sentence: who changed which fields
    // (by their labels) or deleted the record, and at what time ("CARLOS
    // cambió Nro. Cuenta a las 10:42."), with the day where it is not
    // `today`; empty without history.
    static QString historyChanges(const DataSet& ds, const QList<ChangeNote>& history, const QDate& today);

private:
    static QString shownText(const Field& f, const QVariant& v);
    // One row per data field: read, stored now, the user's, who changed it.
    void fillTable(const DataSet& ds, const std::optional<Row>& stored);
    void showOnlyChanged(bool only);

    QTableWidget* table_;
    QCheckBox* onlyChanged_;
    QList<Change> changes_; // per row of the table
};

} // namespace zorvik
