#pragma once
// The dataset: an ordered set of records with a cursor, edit states and the
// events of a data-aware framework. Concrete datasets supply the records
// (internalOpen) and take the writes (internalPost/internalDelete); the
// public operations keep the state machine and the order of the events,
// which reach the data sources through notify.
#include "components/CalculatedRows.h"
#include "components/DataEvent.h"
#include "components/DataPacket.h"
#include "components/Field.h"
#include "components/RowTable.h"
#include "components/ozorvikopr_export.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace zorvik {

class DataSource;
class TextIndex;

// How a wait for the rest of a read (DataSet::readToEnd) looks to the user:
// called as the wait begins, after every slice and once at its end
// (`finished`); answering false cancels the read.
using ReadWaitHook = std::function<bool(int rowsRead, bool finished)>;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text values match when they begin with the key
};

class OZORVIKOPR_EXPORT DataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(int state READ stateValue)
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(int recordCount READ recordCount)
    Q_PROPERTY(int recNo READ recNo)

public:
    using Event = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr, const QString& name = QString());
    ~DataSet() override;

    // Fields. Fields added before the first open are persistent; a dataset
    // without stored fields takes its fields from the data it opens.
    Field* addField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field* findField(const QString& name) const;   // case-insensitive
    Field& fieldByName(const QString& name) const; // throws UserError
    const QList<Field*>& fields() const { return fields_; }
    int dataFieldCount() const { return dataFieldCount_; }
    // Changes whenever the fields do (one added, the dynamic ones replaced):
    // whatever was matched to the fields before must be matched again.
    quint64 fieldsVersion() const { return fieldsVersion_; }

    DataSetState state() const { return state_; }
    int stateValue() const { return static_cast<int>(state_); }
    bool isActive() const { return state_ != DataSetState::Inactive; }
    bool isEditing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    // Every record: a read still arriving is waited for (readToEnd).
    int recordCount() const;
    // The records read so far, without waiting.
    int recordsRead() const { return isActive() ? int(rows_.size()) : 0; }
    int recNo() const; // 1-based number of the current record; 0 when there is none

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    void setActive(bool a) { a ? open() : close(); }
    Q_INVOKABLE void first();
    Q_INVOKABLE void prior();
    Q_INVOKABLE void next();
    Q_INVOKABLE void last();
    Q_INVOKABLE void insert(); // new record before the current one
    Q_INVOKABLE void append(); // new record at the end
    Q_INVOKABLE void edit();
    Q_INVOKABLE void post();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void remove();  // deletes the current record
    Q_INVOKABLE void refresh(); // re-reads the records, keeping the position

    // A dataset that reads its records as a stream (ClientDataSet) opens
    // with the first of them, enough for a page, and reads the rest in
    // short slices on the event loop, between the user's actions.
    bool isReading() const { return reading_; }
    // Reads the rest now, for what needs every record. The wait hook shows
    // the wait; when the user cancels it, the read ends with the records
    // read so far and UserError says so: the operation that waited is not
    // done. A failing read ends likewise, with the server's error.
    void readToEnd() const;
    void setReadWait(ReadWaitHook hook) { readWait_ = std::move(hook); }
    // Computes the calculated fields of every record again as it is next
    // read, and tells the views: what they are computed from changed.
    void recalculate();
    // Moves to the record at `row` (0-based, as moveBy would count it).
    Q_INVOKABLE void moveTo(int row);
    // Posts a pending edit; nothing when browsing.
    void checkBrowseMode();

    // After a post refused because someone else changed or deleted the
    // record since it was read (RecordConflict.h). Neither writes anything:
    // the record stays unposted until the user posts it.
    // The record being edited as it is stored now, read again by its
    // identity (Field::isIdentity) or its key as it was read; none when it is
    // no longer stored. A dataset that cannot read one record again throws
    // UserError.
    virtual std::optional<Row> readStoredRecord() const;
    // `stored` becomes the record read, with the values the user changed
    // since the edit began on top; the record stays in edit.
    void rebaseEdit(const Row& stored);
    // The record is gone: the values being edited become a new record in
    // its place, still to be posted.
    void editAsNew();
    // The record being edited as the user left it for a post refused as a
    // conflict, before the post's own rules (BeforePost) stamped it: those
    // run again at the next post. The edit buffer otherwise.
    Row editedValues() const { return postedFrom_.isEmpty() ? editBuf_ : postedFrom_; }
    // The value of `field` in `row`, a record of this dataset's data fields.
    static QVariant valueIn(const Row& row, const Field& field);

    // Moves to the first record, from the start, whose `fields`
    // (";"-separated) match `values`; the cursor stays when none matches.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    // How many records locate's rule matches; the cursor does not move.
    int countMatches(const QString& fields, const QVariantList& values, LocateOptions options = {}) const;
    // Value of `resultField` in the first record whose key fields equal the
    // key values; the cursor does not move. Null when none matches.
    QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) const;
    // Whether a search's sorted index is still being built between events
    // (searches meanwhile walk the rows it does not hold yet).
    bool buildsSearchIndex() const;

    // Rows as a grid shows them, with the record being inserted in its place.
    int rowCount() const;
    int currentRow() const { return cur_; }
    QVariant valueAt(int row, const Field& field) const;
    bool isEditRow(int row) const { return isEditing() && row == cur_; }

    void setDateFormat(const QString& f) { dateFormat_ = f; }
    QString dateFormat() const;

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnCalcFields;
    Event BeforeRefresh;

protected:
    // Sends `event` to every data source of this dataset. Only UpdateRecord
    // may throw (a control refusing the post).
    void notify(DataEvent event, const DataEventInfo& info = {});
    // Fill `rows` with the stored values, one entry per data field. A
    // dataset without persistent fields may first define its fields.
    virtual void internalOpen(RowTable& rows) = 0;
    virtual void internalClose() {}
    // A read in slices: whether internalOpen left rows to read, the next
    // slice of about `maxRows` appended to `rows` (false once the last is
    // in; throws UserError, after which the read is over), and the end of
    // the read before its last row.
    virtual bool internalHasMore() const { return false; }
    virtual bool internalReadMore(RowTable& rows, int maxRows)
    {
        (void)rows;
        (void)maxRows;
        return false;
    }
    virtual void internalEndRead() {}
    // Rows [from, end) of the stored rows came in by a slice: the search
    // indexes walk them until they sort them in.
    virtual void rowsAppended(int from);
    // Send the write of one record; throwing refuses it.
    virtual void internalPost(const RecordChange& change) { (void)change; }
    // The record as stored by the write just sent, where the store sets
    // values of its own; none keeps the values posted. Never throws: the
    // write is done.
    virtual std::optional<Row> storedAfterPost(const RecordChange& change) const noexcept
    {
        (void)change;
        return std::nullopt;
    }
    // Replaces the dynamic fields by those of `columns` (or checks the
    // persistent ones) and returns, per data field, the column it comes from.
    QList<int> bindColumns(const QList<ColumnDef>& columns);
    // Per data field, the column of `columns` with its name; throws when one is missing.
    QList<int> matchColumns(const QList<ColumnDef>& columns) const;
    bool hasPersistentFields() const { return persistent_; }
    QList<ColumnDef> dataColumns() const;
    const RowTable& rows() const { return rows_; }

private:
    friend class Field;
    friend class DataSource;

    void setState(DataSetState s);
    void announceReset();
    void doScroll(int row);
    void scrollTo(int row); // a move with its scroll events
    void startNewRecord(int pos);
    void discardEdit();
    void requireActive(const char* what) const;
    void rebuildIndexes();
    void clearDynamicFields();
    void notifyDerivedFields();
    void primeCurrent();
    void afterValueStored(Field& f);

    // The keys of a search, converted once to the fields' types.
    struct Search {
        QList<const Field*> keys;
        QVariantList wanted;
        QStringList wantedText;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
        LocateOptions options;
    };
    Search prepareSearch(const QString& fields, const QVariantList& values, LocateOptions options) const;
    bool matchesRow(const Search& s, int row) const;

    // A record as fields read it: an edit buffer or a stored row.
    struct RecordRef {
        const Row* buffer = nullptr;
        int row = -1;
        bool isValid() const { return buffer || row >= 0; }
    };
    QVariant recordValue(RecordRef rec, int slot) const;

    // Active record as fields read it.
    QVariant storedValue(const Field& f) const;
    bool storedIsNull(const Field& f) const; // as storedValue(f).isNull(), without the copy
    // The stored text of `f` in `form`, made at once from the read rows;
    // none where it is not held there as text.
    std::optional<QString> storedText(const Field& f, TextForm form) const;
    QVariant calculatedValue(const Field& f) const;
    QVariant lookupValue(const Field& f, RecordRef data) const;
    RecordRef activeData() const;
    int dataIndex(int viewRow) const; // index into rows_, -1 for the new record
    void storeValue(Field& f, const QVariant& v);
    void storeCalcValue(Field& f, const QVariant& v);
    const Row& calcRow(int row) const;
    void calculate(RecordRef data, Row& out) const;
    // A search the field's sorted index answers: one stored text field
    // searched by the beginning of its text.
    bool searchesByIndex(const Search& search) const;
    // The field's sorted index, made on the first search after the rows
    // change and built in slices between events.
    TextIndex& textIndex(const Field& field, Qt::CaseSensitivity cs) const;
    void rowsChanged(); // drops what was derived from the stored rows
    void startReading();
    void endRead();
    // Reads one slice into the stored rows and tells the views; false at the end.
    bool readSlice(int maxRows);
    void readOnEventLoop();
    // Reads until `row` is among the rows read, or the read is over.
    void readThrough(int row);
    void recalcEditRecord();
    bool hasCalcFields() const { return calcFieldCount_ > 0 && OnCalcFields; }

    QList<Field*> fields_;
    int dataFieldCount_ = 0;
    int calcFieldCount_ = 0;
    quint64 fieldsVersion_ = 0;
    bool persistent_ = false;

    mutable DataSetState state_ = DataSetState::Inactive; // mutable: calculation is a temporary state of a read
    RowTable rows_;
    mutable std::vector<std::unique_ptr<TextIndex>> textIndexes_; // per data field and case rule, on demand
    mutable CalculatedRows calc_;                                 // the rows read lately
    int cur_ = -1;
    bool bof_ = true, eof_ = true;

    Row editBuf_, oldBuf_;
    Row postedFrom_; // editBuf_ as a post refused as a conflict found it, before BeforePost
    mutable Row editCalc_;
    bool inserting_ = false; // edit buffer is a new record at cur_

    mutable RecordRef calcData_; // record being calculated
    mutable Row* calcOut_ = nullptr;
    mutable DataSetState stateBeforeCalc_ = DataSetState::Inactive;

    QList<DataSource*> sources_;
    QString dateFormat_;

    bool reading_ = false;
    bool waiting_ = false;
    QTimer* readTimer_ = nullptr; // a child, made for the first read in slices
    ReadWaitHook readWait_;
};

} // namespace zorvik
