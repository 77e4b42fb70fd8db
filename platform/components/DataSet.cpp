/*
 * Holds the rows of an open dataset in memory and moves a cursor over them through browse, edit,
 * insert and calculation states. Rows arrive through internalOpen and, when a read comes in
 * slices, through internalReadMore on a timer or whenever a caller needs rows not yet held. An
 * edit lives in editBuf_ beside the values first read in oldBuf_, and reaches rows_ only after
 * internalPost has accepted it. rows_, calc_, the text indexes and cur_ describe the same rows, so
 * code that adds or drops a row must bring them all into step before it tells the sources through
 * notify.
 */
#include "components/DataSet.h"

#include "components/Application.h"
#include "components/DataSource.h"
#include "components/RecordConflict.h"
#include "components/SameValue.h"
#include "components/TextIndex.h"
#include "components/UserError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTimer>

namespace zorvik {

namespace {
// A slice read on the event loop: rows enough to be worth a turn, and a turn
// short enough that keys and clicks between two wait for no one.
constexpr int kSliceRows = 2048;
// Looked at only between slices, so a turn reads at least one slice and may run over by the time
// of the last one.
constexpr qint64 kTurnMs = 8;
// A wait reads bigger slices; its hook shows progress between them.
constexpr int kWaitSliceRows = 8192;

// "ID; YEAR;" gives the two names "ID" and "YEAR": the empty part after the last semicolon is
// skipped.
QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}
} // namespace

DataSet::DataSet(QObject* parent, const QString& name)
    : QObject(parent)
{
    setObjectName(name);
}

DataSet::~DataSet()
{
    // The loop walks a list of its own, and sources_ is already empty, so nothing that happens
    // during takeDataSet can disturb the walk or send an event to a source of a dying dataset.
    const QList<DataSource*> sources = std::exchange(sources_, {});
    for (DataSource* s : sources)
        s->takeDataSet(nullptr);
}

// ---- fields ---------------------------------------------------------------

Field* DataSet::addField(const QString& name, FieldType type, int size, FieldKind kind)
{
    // Slots are positions in the rows, so a field added while rows are held would no longer fit
    // them.
    if (isActive())
        throw UserError(QStringLiteral("No se pueden definir campos en %1 mientras está abierto.").arg(objectName()));
    if (findField(name))
        throw UserError(QStringLiteral("El campo %1 ya existe en %2.").arg(name, objectName()));
    auto* f = new Field(this, name, type, size, kind); // owned as a QObject child
    fields_.append(f);
    // One data field declared by code fixes the list: from then on bindColumns matches columns by
    // name instead of making fields, and clearDynamicFields leaves everything in place.
    if (kind == FieldKind::Data)
        persistent_ = true;
    rebuildIndexes();
    return f;
}

Field* DataSet::findField(const QString& name) const
{
    // Names are unique without regard to case; code mostly spells them as
    // they were declared, which a plain comparison finds first.
    for (Field* f : fields_)
        if (sameText(f->fieldName(), name))
            return f;
    for (Field* f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// For names that must exist; findField is the one to use when an absent field is a normal answer.
Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw UserError(QStringLiteral("%1: no existe el campo '%2'.").arg(objectName(), name));
}

// Data and calculated fields count their slots apart, because their values live in different rows.
// Fields of kinds Data, Calculated, Data, Lookup get the slots 0, 0, 1 and -1; a lookup field
// stores nothing.
void DataSet::rebuildIndexes()
{
    int data = 0, calc = 0;
    for (int i = 0; i < fields_.size(); ++i) {
        Field* f = fields_[i];
        f->index_ = i;
        if (f->kind() == FieldKind::Data)
            f->slot_ = data++;
        else if (f->kind() == FieldKind::Calculated)
            f->slot_ = calc++;
        else
            f->slot_ = -1;
    }
    dataFieldCount_ = data;
    calcFieldCount_ = calc;
    ++fieldsVersion_;
}

void DataSet::clearDynamicFields()
{
    if (persistent_)
        return;
    // The list is emptied before the fields are deleted, so it never holds a pointer to a deleted
    // field.
    const QList<Field*> old = std::exchange(fields_, {});
    qDeleteAll(old);
    rebuildIndexes();
}

// The result gives, for each data field in slot order, the column its values come from. Fields
// made here follow the columns one to one, so theirs is simply 0, 1, 2 and so on.
QList<int> DataSet::bindColumns(const QList<ColumnDef>& columns)
{
    if (persistent_)
        return matchColumns(columns);
    QList<int> binding;
    clearDynamicFields();
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = columns[i];
        auto* f = new Field(this, c.name, c.type, c.size, FieldKind::Data);
        f->setKey(c.key);
        fields_.append(f);
        binding.append(i);
    }
    rebuildIndexes();
    return binding;
}

// Fields NAME and ID against columns ID, NAME and CITY give {1, 0}: the extra column is ignored,
// while a data field without a column is an error.
QList<int> DataSet::matchColumns(const QList<ColumnDef>& columns) const
{
    QList<int> binding;
    binding.reserve(dataFieldCount_);
    for (const Field* f : fields_) {
        if (f->kind() != FieldKind::Data)
            continue;
        int col = -1;
        for (int i = 0; i < columns.size() && col < 0; ++i)
            if (columns[i].name.compare(f->fieldName(), Qt::CaseInsensitive) == 0)
                col = i;
        if (col < 0)
            throw UserError(QStringLiteral("%1: el campo '%2' no está entre los datos recibidos del servidor.")
                                .arg(objectName(), f->fieldName()));
        binding.append(col);
    }
    return binding;
}

// Walks fields_ in the order rebuildIndexes numbers the slots, so the columns line up with the
// values of editBuf_ and oldBuf_ in a RecordChange.
QList<ColumnDef> DataSet::dataColumns() const
{
    QList<ColumnDef> cols;
    cols.reserve(dataFieldCount_);
    for (Field* f : fields_)
        if (f->kind() == FieldKind::Data)
            cols.append(ColumnDef{f->fieldName(), f->dataType(), f->size(), f->isKey()});
    return cols;
}

// ---- state ----------------------------------------------------------------

void DataSet::setState(DataSetState s)
{
    if (state_ == s)
        return;
    // Set before the event, so that a listener that asks for the state gets the new one. Methods
    // that must first announce a row assign state_ themselves and send StateChanged later.
    state_ = s;
    notify(DataEvent::StateChanged);
}

void DataSet::notify(DataEvent event, const DataEventInfo& info)
{
    if (sources_.isEmpty())
        return; // a dataset read by code alone (a lookup by key) tells no one
    // A source may be unlinked while the event travels: only those still
    // linked hear it.
    const QList<DataSource*> sources = sources_;
    // The check compares addresses only, so a source that left the list on an earlier turn of this
    // loop is not called.
    for (DataSource* s : sources)
        if (sources_.contains(s))
            s->processEvent(event, info);
}

// Every row was read again (or dropped): one event, never one per row.
void DataSet::announceReset()
{
    // Listeners may read rows and cursor from inside these events, so rows_, calc_ and cur_ must
    // be final before this is called.
    notify(DataEvent::DataSetChanged);
    notify(DataEvent::Scrolled, {.row = cur_});
    notify(DataEvent::RecordChanged);
}

void DataSet::requireActive(const char* what) const
{
    if (!isActive())
        throw UserError(QStringLiteral("No se puede %1: el conjunto de datos %2 no está abierto.")
                            .arg(QString::fromUtf8(what), objectName()));
}

bool DataSet::isEmpty() const
{
    // A record being inserted counts, although it is not in rows_ until it is posted.
    return rows_.isEmpty() && !inserting_;
}

int DataSet::recordCount() const
{
    // Counting needs every row, so this may wait for the rest of a sliced read and throws if that
    // read fails or is cancelled; rowCount answers from what is held.
    readToEnd();
    return recordsRead();
}

int DataSet::recNo() const
{
    // Counts from 1; 0 stands for no record, which includes one still being inserted.
    if (!isActive() || cur_ < 0 || inserting_)
        return 0;
    return cur_ + 1;
}

int DataSet::rowCount() const
{
    // With 10 rows held and an insert under way a view has 11 rows, and dataIndex maps them back
    // to the rows held.
    return int(rows_.size()) + (inserting_ ? 1 : 0);
}

QString DataSet::dateFormat() const
{
    return dateFormat_.isEmpty() ? Application::instance().shortDateFormat() : dateFormat_;
}

// ---- open and close ---------------------------------------------------------

void DataSet::open()
{
    if (isActive())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    // Read straight into the rows of the closed dataset, which holds none: a
    // failure leaves it closed and empty.
    try {
        internalOpen(rows_);
    } catch (...) {
        // internalEndRead is called directly because reading_ is still false here, and endRead
        // would return without doing anything.
        rows_.clear();
        internalEndRead();
        throw;
    }
    rowsChanged();
    calc_.reset(rows_.size());
    cur_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    // Known before the events go out, so that a listener that asks for all the rows can already
    // read on.
    reading_ = internalHasMore();
    setState(DataSetState::Browse);
    announceReset();
    if (AfterOpen)
        AfterOpen(*this);
    primeCurrent();
    if (AfterScroll)
        AfterScroll(*this);
    // Comes last, after the hooks. If one of them closed the dataset or read it to the end,
    // reading_ is false and no timer starts.
    startReading();
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Posts a pending edit. A refused post throws from here, and the dataset stays open with the
    // edit intact.
    checkBrowseMode();
    if (BeforeClose)
        BeforeClose(*this);
    // The sliced read has to end before internalClose, or the timer could ask for rows from a
    // closed dataset.
    endRead();
    internalClose();
    rows_.clear();
    rowsChanged();
    calc_.clear();
    discardEdit();
    cur_ = -1;
    bof_ = eof_ = true;
    // Without persistent fields this deletes the Field objects, so pointers to them must not be
    // kept past a close.
    clearDynamicFields();
    setState(DataSetState::Inactive);
    announceReset();
    if (AfterClose)
        AfterClose(*this);
}

void DataSet::refresh()
{
    requireActive("refrescar");
    checkBrowseMode();
    if (BeforeRefresh)
        BeforeRefresh(*this);
    // The place is kept by row number, not by key: if row 9 was current and only 5 rows come back,
    // the cursor lands on row 4.
    const int keep = cur_;
    endRead();
    // Read into a table apart, so that a failing internalOpen leaves the rows held so far where
    // they are.
    RowTable rows;
    try {
        internalOpen(rows);
    } catch (...) {
        internalEndRead();
        throw;
    }
    rows_ = std::move(rows);
    reading_ = internalHasMore();
    // The record kept current is read before the views are told.
    std::exception_ptr failed;
    try {
        // With keep at 3000 and 2048 rows in, one more slice is read. With no current record keep
        // is -1 and the loop does not run.
        while (reading_ && rows_.size() <= keep)
            if (!internalReadMore(rows_, kWaitSliceRows))
                endRead();
    } catch (...) {
        // Held back until the views have been told of the rows that did arrive, then thrown on to
        // the caller.
        failed = std::current_exception();
        endRead();
    }
    rowsChanged();
    calc_.reset(rows_.size());
    cur_ = rows_.isEmpty() ? -1 : std::clamp(keep, 0, int(rows_.size()) - 1);
    bof_ = cur_ <= 0;
    eof_ = rows_.isEmpty();
    announceReset();
    primeCurrent();
    if (failed)
        std::rethrow_exception(failed);
    startReading();
}

// ---- reading in slices --------------------------------------------------------

void DataSet::startReading()
{
    if (!reading_)
        return;
    // Made on the first sliced read and used again for later ones. An interval of 0 fires whenever
    // the event loop has handled what was waiting.
    if (!readTimer_) {
        readTimer_ = new QTimer(this); // a child: it goes with the dataset
        readTimer_->setInterval(0);
        connect(readTimer_, &QTimer::timeout, this, [this] { readOnEventLoop(); });
    }
    readTimer_->start();
}

void DataSet::readOnEventLoop()
{
    // A calculation that waits on a box of its own reads the record it
    // was given: the rows stay as they are until it is done.
    if (state_ == DataSetState::CalcFields)
        return;
    QElapsedTimer turn;
    turn.start();
    // A read that fails is over; the rows read so far stay, and the
    // server's message is shown as any other error.
    Application::guarded([&] {
        while (reading_ && readSlice(kSliceRows) && turn.elapsed() < kTurnMs) {}
    });
}

// Appends up to maxRows rows and tells whether more remain. It ends the read itself on the last
// slice or a failure, so callers need only loop on the result or on reading_.
bool DataSet::readSlice(int maxRows)
{
    const qsizetype from = rows_.size();
    // Differs from `from` during an insert: with 100 rows held, the new rows start at 100 in rows_
    // but at 101 for a view.
    const int viewFrom = rowCount();
    // Shared by the normal and the failing path, because rows that came in before a failure are
    // kept and the views must learn of them too.
    const auto announce = [&] {
        const auto count = int(rows_.size() - from);
        if (count <= 0)
            return;
        // The calculated values and the indexes grow first, since a listener may read the new rows
        // at once.
        calc_.append(count);
        rowsAppended(int(from));
        notify(DataEvent::RowsAppended, {.row = viewFrom, .count = count});
        // An open that found no row yet shows the first one that comes.
        if (cur_ < 0 && state_ == DataSetState::Browse) {
            // Calls doScroll rather than scrollTo, which would run the scroll hooks and clear
            // bof_.
            bof_ = true;
            eof_ = false;
            doScroll(0);
        }
    };
    bool more = false;
    try {
        more = internalReadMore(rows_, maxRows);
    } catch (...) {
        // Rows first, end of read second: a view hears RowsAppended before ReadEnded, as on the
        // path without failure.
        announce();
        endRead();
        throw;
    }
    announce();
    if (!more)
        endRead();
    return more;
}

void DataSet::readThrough(int row)
{
    // Works in whole slices: with 2048 rows held and row 5000 wanted, one slice may bring the
    // total to 10240. A row already held, or a negative one, reads nothing.
    while (reading_ && rows_.size() <= row)
        readSlice(kWaitSliceRows);
}

void DataSet::endRead()
{
    if (!reading_)
        return;
    // Cleared first, so that a listener or internalEndRead calling back into here finds the read
    // over and ReadEnded goes out once.
    reading_ = false;
    if (readTimer_)
        readTimer_->stop();
    internalEndRead();
    notify(DataEvent::ReadEnded);
}

void DataSet::readToEnd() const
{
    if (!reading_)
        return;
    // Reading the rest changes no answer a reader gets: the rows of the read
    // were the dataset's already, only not yet held.
    auto& self = const_cast<DataSet&>(*this);
    // waiting_ is set while the hook is in charge. A call that comes in from the hook or from a
    // listener then reads straight on instead of starting a second wait.
    if (waiting_ || !readWait_) {
        while (self.reading_)
            self.readSlice(kWaitSliceRows);
        return;
    }
    QScopedValueRollback waiting(self.waiting_, true);
    if (readTimer_)
        readTimer_->stop(); // the wait reads the rest itself
    // The hook gets the rows read so far and whether the wait is over. Its answer false cancels;
    // the answer to the closing call is ignored.
    bool go = readWait_(recordsRead(), false);
    try {
        // After the last slice the hook is not asked again, so a read that has finished cannot be
        // cancelled.
        while (go && self.reading_)
            go = self.readSlice(kWaitSliceRows) ? readWait_(recordsRead(), false) : true;
    } catch (...) {
        readWait_(recordsRead(), true);
        throw;
    }
    readWait_(recordsRead(), true);
    if (!self.reading_)
        return;
    // Still reading here means the hook said no. The exception keeps the caller from going on with
    // only part of the rows, as if a count or a search had seen them all.
    self.endRead();
    throw UserError(QStringLiteral("Lectura cancelada: quedan los %1 registros leídos hasta ahora y la operación "
                                   "pedida no se hizo; use Refrescar para leerlos todos.")
                        .arg(recordsRead()));
}

void DataSet::recalculate()
{
    if (!isActive() || !hasCalcFields())
        return;
    // Forgets the kept results of every row; calcRow works each one out again when it is next
    // asked for.
    calc_.reset(rows_.size());
    if (isEditing())
        recalcEditRecord();
    notify(DataEvent::DataSetChanged);
    notifyDerivedFields();
    primeCurrent();
}

// ---- navigation -------------------------------------------------------------

void DataSet::checkBrowseMode()
{
    // A post that is refused throws, so callers that move, close or search stop before they have
    // changed anything.
    if (isEditing())
        post();
}

// The bare move: it runs no hooks and leaves bof_ and eof_ alone, which callers set as their case
// needs.
void DataSet::doScroll(int row)
{
    cur_ = row;
    notify(DataEvent::Scrolled, {.row = cur_});
    notify(DataEvent::RecordChanged);
    primeCurrent();
}

void DataSet::scrollTo(int row)
{
    if (BeforeScroll)
        BeforeScroll(*this);
    // Cleared for any real move; first and last set their own flag again after this returns.
    bof_ = eof_ = false;
    doScroll(row);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::primeCurrent()
{
    // The record just made current gets its calculated fields now, so that
    // what the calculation does happens when the record is read.
    if (hasCalcFields() && state_ == DataSetState::Browse && cur_ >= 0)
        calcRow(cur_);
}

void DataSet::first()
{
    requireActive("ir al primer registro");
    checkBrowseMode();
    if (!rows_.isEmpty() && cur_ != 0)
        scrollTo(0);
    // Set even when the cursor was already on row 0 and nothing scrolled.
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void DataSet::last()
{
    requireActive("ir al último registro");
    checkBrowseMode();
    readToEnd();
    const int lastRow = int(rows_.size()) - 1;
    if (lastRow >= 0 && cur_ != lastRow)
        scrollTo(lastRow);
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void DataSet::next()
{
    requireActive("avanzar");
    checkBrowseMode();
    readThrough(cur_ + 1);
    // The cursor stays on the last row and only eof_ changes. With 3 rows, next on row 2 sets
    // eof_, so a loop that runs until then sees each row once.
    if (cur_ + 1 >= rows_.size()) {
        eof_ = true;
        return;
    }
    scrollTo(cur_ + 1);
}

void DataSet::prior()
{
    requireActive("retroceder");
    checkBrowseMode();
    // Covers row 0 and the empty dataset, where cur_ is -1.
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    scrollTo(cur_ - 1);
}

void DataSet::moveTo(int row)
{
    requireActive("moverse");
    // Going to the row under edit is no move, so it must not post what the user is still typing.
    if (isEditing() && row == cur_)
        return;
    checkBrowseMode();
    readThrough(row);
    if (rows_.isEmpty())
        return;
    // Clamped only after the post and the read, since both may have changed how many rows there
    // are: row 50 of 10 becomes 9.
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    if (row != cur_)
        scrollTo(row);
}

// ---- editing ----------------------------------------------------------------

void DataSet::startNewRecord(int pos)
{
    Q_ASSERT(!isEditing()); // a record being edited is posted first (checkBrowseMode)
    // Sent while inserting_ is still false, because rowCount grows as soon as it is set.
    notify(DataEvent::RowAboutToBeInserted, {.row = pos});
    editBuf_ = Row(dataFieldCount_);
    oldBuf_.clear();
    editCalc_ = Row(calcFieldCount_);
    inserting_ = true;
    cur_ = pos;
    state_ = DataSetState::Insert; // announced once the row is in place
    notify(DataEvent::RowInserted, {.row = pos});
    notify(DataEvent::StateChanged);
    // Runs in Insert state with the buffers ready, so it can fill in default values; the
    // recalculation below then sees them.
    if (OnNewRecord)
        OnNewRecord(*this);
    recalcEditRecord();
    notify(DataEvent::Scrolled, {.row = cur_});
    notify(DataEvent::RecordChanged);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::insert()
{
    requireActive("insertar");
    checkBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // The new record goes before the current row, or to row 0 when there is none.
    startNewRecord(cur_ < 0 ? 0 : cur_);
}

void DataSet::append()
{
    requireActive("agregar");
    checkBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    startNewRecord(int(rows_.size()));
    bof_ = false;
    eof_ = true;
}

void DataSet::edit()
{
    requireActive("editar");
    if (isEditing())
        return;
    // With no row to change, an edit becomes the insert of a first record.
    if (rows_.isEmpty()) {
        insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    // Both copies take the whole row, including a provider's note after the last column, so that
    // oldBuf_ can send it back with the change.
    editBuf_ = rows_.row(cur_);
    oldBuf_ = editBuf_;
    editCalc_ = hasCalcFields() ? calcRow(cur_) : Row(calcFieldCount_);
    inserting_ = false;
    setState(DataSetState::Edit);
    notify(DataEvent::RecordChanged);
    if (AfterEdit)
        AfterEdit(*this);
}

void DataSet::post()
{
    if (!isEditing())
        return;                      // nothing to post
    notify(DataEvent::UpdateRecord); // a control may refuse the post
    postedFrom_.clear();
    // Taken before BeforePost can alter the buffer; after a conflict postedFrom_ holds these
    // values as they were before the hook.
    Row typed = editBuf_;
    if (BeforePost)
        BeforePost(*this);
    // Nothing in rows_, calc_ or the state changes until internalPost returns.
    const RecordChange change{inserting_ ? RecordChange::Kind::Insert : RecordChange::Kind::Update, dataColumns(),
                              oldBuf_, editBuf_};
    try {
        internalPost(change); // a refusal keeps the record, its values and its state
    } catch (const RecordConflict& conflict) {
        postedFrom_ = std::move(typed);
        if (conflict.dataSet())
            throw;
        // A conflict that names no dataset leaves here naming this one; one that already names a
        // dataset passes on unchanged.
        throw RecordConflict(conflict.message(), conflict.history(), this); // the one who shows it may compare it
    }
    std::optional<Row> stored = storedAfterPost(change);
    // When the row as stored is available it replaces what was typed, so values filled in during
    // storage show up.
    if (stored)
        editBuf_ = std::move(*stored);
    if (inserting_) {
        // An inserted record takes its place in rows_ only now; until here it lived in the buffer
        // alone.
        rows_.insert(cur_, editBuf_);
        calc_.insert(cur_, editCalc_);
    } else {
        rows_.set(cur_, editBuf_);
        calc_.keep(cur_, editCalc_);
    }
    // editCalc_ was worked out from the typed values, which may differ from the stored ones, so
    // the row is calculated afresh on the next read.
    if (stored)
        calc_.forget(cur_);
    rowsChanged();
    // Before the events, so that listeners read the row from rows_. An insert needs no RowInserted
    // here: rows_ gained a row as inserting_ fell, and rowCount stays the same.
    discardEdit();
    setState(DataSetState::Browse);
    notify(DataEvent::RowChanged, {.row = cur_});
    notify(DataEvent::RecordChanged);
    if (AfterPost)
        AfterPost(*this);
}

std::optional<Row> DataSet::readStoredRecord() const
{
    throw UserError(QStringLiteral("%1 no puede volver a leer el registro guardado.").arg(objectName()));
}

// Puts the user's changes on top of a newer stored row. If the name was A and the price 10, the
// user set 12 and the stored row now says B and 10, the result is B and 12. Where both sides
// changed the same field, the user's value wins.
void DataSet::rebaseEdit(const Row& stored)
{
    if (state_ != DataSetState::Edit)
        return;
    const Row edited = editedValues();
    Row merged = stored;
    // Only ever lengthens the row: a short one gets a place for each field, and a note after the
    // last column is not cut off.
    merged.resize(std::max(merged.size(), qsizetype(dataFieldCount_)));
    for (int i = 0; i < dataFieldCount_; ++i)
        if (!sameValue(edited.value(i), oldBuf_.value(i)))
            merged[i] = edited.value(i);
    rows_.set(cur_, stored);
    calc_.forget(cur_);
    rowsChanged();
    // The next post then sends the newer row as its old values instead of the outdated ones.
    oldBuf_ = stored;
    editBuf_ = std::move(merged);
    postedFrom_.clear();
    recalcEditRecord();
    notify(DataEvent::RowChanged, {.row = cur_});
    notify(DataEvent::RecordChanged);
}

void DataSet::editAsNew()
{
    if (state_ != DataSetState::Edit)
        return;
    // The gone row leaves and the new record takes its place: the rows
    // shown stay as many.
    rows_.removeAt(cur_);
    calc_.remove(cur_);
    rowsChanged();
    editBuf_ = editedValues();
    editBuf_.resize(dataFieldCount_); // without the server's note of a stored row
    for (const Field* f : fields_)
        if (f->isIdentity() && f->kind() == FieldKind::Data)
            editBuf_[f->slot_] = QVariant(); // the database gives the new record its own
    // An insert carries no old values.
    oldBuf_.clear();
    postedFrom_.clear();
    inserting_ = true;
    state_ = DataSetState::Insert;
    recalcEditRecord();
    notify(DataEvent::StateChanged);
    notify(DataEvent::RowChanged, {.row = cur_});
    notify(DataEvent::RecordChanged);
}

QVariant DataSet::valueIn(const Row& row, const Field& field)
{
    return field.kind() == FieldKind::Data ? row.value(field.slot_) : QVariant();
}

// Tells no one and leaves state_ alone; callers change the state and send the events in the order
// their case needs.
void DataSet::discardEdit()
{
    inserting_ = false;
    editBuf_.clear();
    oldBuf_.clear();
    postedFrom_.clear();
    editCalc_.clear();
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (inserting_) {
        const int removed = cur_;
        // Sent before the buffer is dropped, since the row must still read as before.
        notify(DataEvent::RowAboutToBeRemoved, {.row = removed});
        discardEdit();
        // inserting_ is false by now, so only rows_ counts: cancelling an append at row 3 of 3
        // rows moves to row 2, and with no rows the cursor becomes -1.
        cur_ = std::min(cur_, int(rows_.size()) - 1);
        state_ = DataSetState::Browse; // announced once the row is gone
        notify(DataEvent::RowRemoved, {.row = removed});
        notify(DataEvent::StateChanged);
    } else {
        discardEdit();
        setState(DataSetState::Browse);
        notify(DataEvent::RowChanged, {.row = cur_});
    }
    notify(DataEvent::Scrolled, {.row = cur_});
    notify(DataEvent::RecordChanged);
    primeCurrent();
    if (AfterCancel)
        AfterCancel(*this);
}

void DataSet::remove()
{
    requireActive("eliminar");
    // A record not yet posted exists only here, so removing it is a cancel and nothing goes to
    // internalPost.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (rows_.isEmpty())
        return;
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // During an edit the change carries the row as it was read, not the half-typed values.
    const Row old = state_ == DataSetState::Edit ? oldBuf_ : rows_.row(cur_);
    // A refusal throws here, before any event or change, so the row and a pending edit stay as
    // they were.
    internalPost(RecordChange{RecordChange::Kind::Delete, dataColumns(), old, {}});
    const int removed = cur_;
    notify(DataEvent::RowAboutToBeRemoved, {.row = removed});
    discardEdit();
    rows_.removeAt(cur_);
    rowsChanged();
    calc_.remove(removed);
    // The row after the deleted one moves up under the cursor; if the last one went, the cursor
    // steps back, down to -1 when none remain.
    cur_ = rows_.isEmpty() ? -1 : std::min(cur_, int(rows_.size()) - 1);
    eof_ = rows_.isEmpty() || cur_ == int(rows_.size()) - 1;
    bof_ = cur_ <= 0;
    const bool wasEditing = state_ != DataSetState::Browse;
    state_ = DataSetState::Browse; // announced once the row is gone
    notify(DataEvent::RowRemoved, {.row = removed});
    if (wasEditing)
        notify(DataEvent::StateChanged);
    notify(DataEvent::Scrolled, {.row = cur_});
    notify(DataEvent::RecordChanged);
    primeCurrent();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---- values -----------------------------------------------------------------

DataSet::RecordRef DataSet::activeData() const
{
    // Decides which record the fields read from. During a calculation it is the one being
    // calculated, which need not be the one under the cursor.
    switch (state_) {
    case DataSetState::CalcFields:
        return calcData_;
    case DataSetState::Edit:
    case DataSetState::Insert:
        return {.buffer = &editBuf_};
    case DataSetState::Browse:
        return {.row = cur_};
    case DataSetState::Inactive:
        return {};
    }
    return {};
}

QVariant DataSet::recordValue(RecordRef rec, int slot) const
{
    if (rec.buffer)
        return rec.buffer->value(slot);
    return rec.row >= 0 ? rows_.value(rec.row, slot) : QVariant();
}

QVariant DataSet::storedValue(const Field& f) const
{
    return recordValue(activeData(), f.slot_);
}

std::optional<QString> DataSet::storedText(const Field& f, TextForm form) const
{
    const RecordRef rec = activeData();
    // Only a row held in rows_ can give its text directly; for a record in a buffer the caller
    // gets no text and has to go by the value.
    if (rec.buffer || rec.row < 0)
        return std::nullopt;
    return rows_.text(rec.row, f.slot_, form);
}

bool DataSet::storedIsNull(const Field& f) const
{
    const RecordRef rec = activeData();
    // A slot beyond the end of the buffer counts as null, in line with what recordValue returns
    // for it.
    if (rec.buffer)
        return f.slot_ >= rec.buffer->size() || rec.buffer->at(f.slot_).isNull();
    return rec.row < 0 || rows_.isNull(rec.row, f.slot_);
}

QVariant DataSet::calculatedValue(const Field& f) const
{
    switch (state_) {
    case DataSetState::CalcFields:
        // Reads the row being filled, so a calculation can use a calculated field it has set a
        // moment ago.
        return (*calcOut_)[f.slot_];
    case DataSetState::Edit:
    case DataSetState::Insert:
        return editCalc_.value(f.slot_);
    case DataSetState::Browse:
        return cur_ >= 0 ? calcRow(cur_)[f.slot_] : QVariant();
    case DataSetState::Inactive:
        break;
    }
    return {};
}

QVariant DataSet::lookupValue(const Field& f, RecordRef data) const
{
    DataSet* list = f.lookupDataSet();
    if (!data.isValid() || !list)
        return {};
    QVariantList keys;
    for (const QString& name : splitNames(f.keyFields())) {
        const Field* k = findField(name);
        if (!k || k->kind() != FieldKind::Data)
            return {};
        const QVariant v = recordValue(data, k->slot_);
        // One null key settles the result as null without searching the other dataset.
        if (v.isNull())
            return {};
        keys.append(v);
    }
    return list->lookup(f.lookupKeyFields(), keys, f.lookupResultField());
}

// Calculates a row on first demand and keeps the result in calc_, so rows that nobody looks at
// cost nothing.
const Row& DataSet::calcRow(int row) const
{
    if (const Row* kept = calc_.find(row))
        return *kept;
    Row out(calcFieldCount_);
    calculate({.row = row}, out);
    return calc_.keep(row, std::move(out));
}

void DataSet::calculate(RecordRef data, Row& out) const
{
    if (!OnCalcFields)
        return;
    // The calculation is a temporary state: controls are not told of it, and
    // a calculation inside another one restores the outer record afterwards.
    const DataSetState savedState = state_;
    const RecordRef savedData = calcData_;
    Row* savedOut = calcOut_;
    state_ = DataSetState::CalcFields;
    calcData_ = data;
    calcOut_ = &out;
    auto restore = [&] {
        state_ = savedState;
        calcData_ = savedData;
        calcOut_ = savedOut;
    };
    try {
        const_cast<DataSet*>(this)->OnCalcFields(const_cast<DataSet&>(*this));
    } catch (...) {
        // Without this a calculation that throws would leave the dataset in CalcFields, where
        // readOnEventLoop reads no more rows and fields read the wrong record.
        restore();
        throw;
    }
    restore();
}

void DataSet::recalcEditRecord()
{
    if (!hasCalcFields())
        return;
    // Filled apart and moved in at the end, so a calculation that throws leaves the previous
    // values in editCalc_.
    Row out(calcFieldCount_);
    calculate({.buffer = &editBuf_}, out);
    editCalc_ = std::move(out);
}

// Turns a row as a view counts it into one of rows_. With an insert at 2, view rows 0 and 1 stay,
// 2 gives -1 (the edit buffer) and 3 gives 2.
int DataSet::dataIndex(int viewRow) const
{
    if (inserting_) {
        if (viewRow == cur_)
            return -1;
        if (viewRow > cur_)
            return viewRow - 1;
    }
    return viewRow;
}

QVariant DataSet::valueAt(int row, const Field& f) const
{
    if (!isActive() || row < 0 || row >= rowCount())
        return {};
    // The record being edited or inserted reads from the edit buffer.
    const int r = isEditRow(row) ? -1 : dataIndex(row);
    // Lookup and calculated fields follow the buffer too, so the edited row shows results that fit
    // what has been typed.
    if (r < 0) {
        switch (f.kind()) {
        case FieldKind::Data:
            return editBuf_[f.slot_];
        case FieldKind::Calculated:
            return editCalc_.value(f.slot_);
        case FieldKind::Lookup:
            return lookupValue(f, {.buffer = &editBuf_});
        }
    }
    switch (f.kind()) {
    case FieldKind::Data:
        return rows_.value(r, f.slot_);
    case FieldKind::Calculated:
        return calcRow(r)[f.slot_];
    case FieldKind::Lookup:
        return lookupValue(f, {.row = r});
    }
    return {};
}

void DataSet::storeValue(Field& f, const QVariant& v)
{
    // Only the edit buffer takes a value: the stored row keeps the one read.
    Q_ASSERT(isEditing() && f.kind() == FieldKind::Data && f.slot_ >= 0 && f.slot_ < editBuf_.size());
    editBuf_[f.slot_] = v;
}

void DataSet::storeCalcValue(Field& f, const QVariant& v)
{
    (*calcOut_)[f.slot_] = v;
}

void DataSet::afterValueStored(Field& f)
{
    // The stored field is announced first; the derived ones only after the recalculation, so that
    // they are read with their new values.
    notify(DataEvent::RecordChanged, {.field = &f});
    notify(DataEvent::RowChanged, {.row = cur_});
    recalcEditRecord();
    notifyDerivedFields();
}

void DataSet::notifyDerivedFields()
{
    for (Field* f : std::as_const(fields_))
        if (f->kind() != FieldKind::Data)
            notify(DataEvent::RecordChanged, {.field = f});
}

// ---- searching --------------------------------------------------------------

DataSet::Search DataSet::prepareSearch(const QString& fieldNames, const QVariantList& values,
                                       LocateOptions options) const
{
    const QStringList names = splitNames(fieldNames);
    if (names.isEmpty() || names.size() != values.size())
        throw UserError(QStringLiteral("%1: la búsqueda necesita un valor por campo.").arg(objectName()));
    Search s;
    s.options = options;
    s.cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < names.size(); ++i) {
        const Field& f = fieldByName(names[i]);
        s.keys.append(&f);
        // Converted to the field's own type once, before the walk, so that each row is compared
        // with a value of the same kind.
        s.wanted.append(f.kind() == FieldKind::Data ? f.convert(values[i]) : values[i]);
        s.wantedText.append(s.wanted.last().toString()); // the keys of partial text matches, converted once
    }
    return s;
}

bool DataSet::matchesRow(const Search& s, int r) const
{
    auto matchesValue = [&](int i, const QVariant& v) {
        const Field& f = *s.keys[i];
        // Prefixes apply to text fields with a key that is not null; other keys must match as
        // whole values even when partialKey is set.
        if (s.options.partialKey && isTextType(f.dataType()) && !s.wanted[i].isNull()) {
            // Compares the string in place, without making a copy for each row walked.
            if (v.metaType().id() == QMetaType::QString)
                return static_cast<const QString*>(v.constData())->startsWith(s.wantedText[i], s.cs);
            return !v.isNull() && v.toString().startsWith(s.wantedText[i], s.cs);
        }
        return sameValue(v, s.wanted[i], s.options.caseInsensitive);
    };
    for (int i = 0; i < s.keys.size(); ++i) {
        const Field& f = *s.keys[i];
        const bool ok =
            f.kind() == FieldKind::Data ? matchesValue(i, rows_.value(r, f.slot_)) : matchesValue(i, valueAt(r, f));
        if (!ok)
            return false;
    }
    return true;
}

int DataSet::countMatches(const QString& fieldNames, const QVariantList& values, LocateOptions options) const
{
    if (!isActive())
        return 0;
    const Search s = prepareSearch(fieldNames, values, options);
    readToEnd();
    if (searchesByIndex(s))
        return int(textIndex(*s.keys[0], s.cs).countWithPrefix(s.wantedText[0]));
    int n = 0;
    for (int r = 0; r < rows_.size(); ++r)
        n += matchesRow(s, r) ? 1 : 0;
    return n;
}

bool DataSet::locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    requireActive("buscar");
    checkBrowseMode();
    // Prepared before the rest is read, so an unknown field or a wrong number of values fails
    // without the wait.
    const Search search = prepareSearch(fieldNames, values, options);
    readToEnd();
    if (searchesByIndex(search)) {
        const auto r = int(textIndex(*search.keys[0], search.cs).firstWithPrefix(search.wantedText[0]));
        // No match leaves the cursor where it was, as does the walk below.
        if (r < 0)
            return false;
        if (r != cur_)
            scrollTo(r);
        return true;
    }
    for (int r = 0; r < rows_.size(); ++r) {
        if (!matchesRow(search, r))
            continue;
        if (r != cur_)
            scrollTo(r);
        return true;
    }
    return false;
}

// Finds the first row whose keys equal the values and leaves the cursor alone. Unlike locate it
// answers an unknown field or a wrong number of keys with null instead of an exception.
QVariant DataSet::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) const
{
    if (!isActive())
        return {};
    const QStringList names = splitNames(keyFields);
    if (names.size() != keyValues.size())
        return {};
    QList<int> keySlots;
    for (const QString& n : names) {
        const Field* f = findField(n);
        if (!f || f->kind() != FieldKind::Data)
            return {};
        keySlots.append(f->slot_);
    }
    const Field* result = findField(resultField);
    if (!result || result->kind() != FieldKind::Data)
        return {};
    readToEnd();
    for (qsizetype r = 0; r < rows_.size(); ++r) {
        bool all = true;
        for (int i = 0; i < keySlots.size() && all; ++i)
            all = sameValue(rows_.value(r, keySlots[i]), keyValues[i]);
        if (all)
            return rows_.value(r, result->slot_);
    }
    return {};
}

bool DataSet::searchesByIndex(const Search& search) const
{
    const LocateOptions& options = search.options;
    // The index folds case a UTF-16 unit at a time: a key with characters
    // beyond the first plane is walked for.
    const auto beyondFirstPlane = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSurrogate(); });
    };
    const QList<const Field*>& keys = search.keys;
    // The index serves one case: a prefix of a single text field whose column holds text. A search
    // for whole values or by two fields walks the rows.
    return keys.size() == 1 && options.partialKey && keys[0]->kind() == FieldKind::Data &&
           isTextType(keys[0]->dataType()) && !search.wanted[0].isNull() && keys[0]->slot_ < rows_.columnCount() &&
           rows_.column(keys[0]->slot_).holdsText() &&
           !(options.caseInsensitive && beyondFirstPlane(search.wantedText[0]));
}

// Slot 3 uses entries 6 and 7. Each index is made on the first search that wants it, and entries
// not asked for stay null.
TextIndex& DataSet::textIndex(const Field& field, Qt::CaseSensitivity cs) const
{
    // Two entries per data field: case-sensitive, then case-insensitive.
    const size_t at = size_t(field.slot_) * 2 + (cs == Qt::CaseInsensitive ? 1 : 0);
    if (textIndexes_.size() <= at)
        textIndexes_.resize(at + 1);
    std::unique_ptr<TextIndex>& index = textIndexes_[at];
    if (!index) {
        // The index is built over the column inside rows_, which is why rowsChanged must follow
        // every change to the rows other than an append.
        index = std::make_unique<TextIndex>(rows_.column(field.slot_), cs);
        // Searches walk the rows until the order is built; a program
        // without an event loop sorts them at once.
        if (QCoreApplication::instance())
            index->buildBetweenEvents();
        else
            index->build();
    }
    return *index;
}

bool DataSet::buildsSearchIndex() const
{
    return std::any_of(textIndexes_.begin(), textIndexes_.end(),
                       [](const std::unique_ptr<TextIndex>& index) { return index && !index->isComplete(); });
}

void DataSet::rowsChanged()
{
    // Dropped, not repaired: the next search that can use an index builds it again from the
    // current rows.
    textIndexes_.clear();
}

void DataSet::rowsAppended(int from)
{
    // Rows added at the end leave the earlier ones in place, so existing indexes take in just the
    // rows from `from` on and need not start over with each slice.
    for (const std::unique_ptr<TextIndex>& index : textIndexes_)
        if (index)
            index->append(from);
}

} // namespace zorvik
