/*
 * Turns what a dataset announces into the begin/end calls and signals a Qt view expects, and turns
 * cell edits back into field assignments. Announcements arrive in dataEvent and activeChanged;
 * they change rows_, the row count the views were last told, only between a begin and an end call.
 * Every rebuild goes through reset, which also brings automatic columns in line with the dataset's
 * fields. Reads check the cell against rows_ and then against the dataset itself, while edits run
 * from setData through writeCell. While restructuring_ is set, a view can tell that its cursor
 * moved because the rows did.
 */
#include "controls/DataSetTableModel.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "controls/GridColumn.h"

#include <QBrush>
#include <QScopedValueRollback>

namespace zorvik {

DataSetTableModel::DataSetTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

DataSetTableModel::~DataSetTableModel() = default;

void DataSetTableModel::activeChanged()
{
    // The reset comes first so that whoever handles cursorMoved already finds the new rows and
    // columns.
    reset();
    emit cursorMoved();
}

void DataSetTableModel::dataEvent(DataEvent event, const DataEventInfo& info)
{
    switch (event) {
    case DataEvent::DataSetChanged:
        reset();
        emit cursorMoved();
        break;
    case DataEvent::RowAboutToBeInserted:
    case DataEvent::RowAboutToBeRemoved:
        beginRowChange(event, info.row);
        break;
    case DataEvent::RowInserted:
        endRowChange();
        emit cursorMoved();
        break;
    case DataEvent::RowRemoved:
        endRowChange();
        break;
    case DataEvent::RowsAppended:
        appendRows(info.row, info.count);
        break;
    case DataEvent::RowChanged:
        // Without this check index() would give an invalid index for a row the views do not have,
        // or for a model with no columns.
        if (info.row >= 0 && info.row < rows_ && !columns_.isEmpty())
            emit dataChanged(index(info.row, 0), index(info.row, int(columns_.size()) - 1));
        break;
    case DataEvent::Scrolled:
        // The cursor's row carries the indicator.
        updateIndicator();
        emit cursorMoved();
        break;
    case DataEvent::RecordChanged:
        // Display labels may be set after the dataset opened.
        if (!info.field && !columns_.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
        break;
    default:
        break;
    }
}

// Between the dataset's two announcements views read the rows as they were,
// and a view's cursor moves with them, not because the user moved it.
void DataSetTableModel::beginRowChange(DataEvent event, int row)
{
    // Stays set until endRowChange, so it spans whatever the dataset does between its two
    // announcements. rows_ is left alone here, which keeps rowCount at the old figure.
    restructuring_ = true;
    // An insert may land one past the last row, a removal may not: with rows_ at 5, inserting at 5
    // is an append, but removing 5 falls through to Reset.
    if (event == DataEvent::RowAboutToBeInserted && row >= 0 && row <= rows_) {
        rowChange_ = RowChange::Insert;
        beginInsertRows({}, row, row);
    } else if (event == DataEvent::RowAboutToBeRemoved && row >= 0 && row < rows_) {
        rowChange_ = RowChange::Remove;
        beginRemoveRows({}, row, row);
    } else {
        rowChange_ = RowChange::Reset; // a row the views never saw
    }
}

void DataSetTableModel::endRowChange()
{
    // Taking the pending change and clearing it in one step means a closing announcement without
    // an opening one finds None and touches no rows.
    const RowChange change = std::exchange(rowChange_, RowChange::None);
    const DataSet* ds = dataSet();
    switch (change) {
    case RowChange::Insert:
    case RowChange::Remove:
        // The count has to change before the end call, because views ask for rowCount again as
        // soon as that call signals them.
        rows_ = ds ? ds->rowCount() : 0;
        change == RowChange::Insert ? endInsertRows() : endRemoveRows();
        break;
    case RowChange::Reset:
        // The guard inside reset puts restructuring_ back to true, the value it found, so the flag
        // is really cleared only at the end of this method.
        reset();
        break;
    case RowChange::None:
        break;
    }
    restructuring_ = false;
}

// Rows of a read in slices come in after those the views have: the views
// keep their current row and scroll position.
void DataSetTableModel::appendRows(int from, int count)
{
    const DataSet* ds = dataSet();
    // A slice must start exactly where the views stop. With rows_ at 200, a slice from 200 of 100
    // rows is announced as 200 to 299; one from 300 would leave a gap, so everything is reset.
    if (!ds || from != rows_ || count <= 0) {
        reset(); // rows the views never saw
        return;
    }
    QScopedValueRollback guard(restructuring_, true);
    beginInsertRows({}, from, from + count - 1);
    rows_ = ds->rowCount();
    endInsertRows();
}

void DataSetTableModel::setDataSource(DataSource* source)
{
    link_.setDataSource(source);
    // Changing the source replaces the rows, and with automatic columns possibly the columns too.
    reset();
}

GridColumn* DataSetTableModel::makeColumn(const QString& fieldName)
{
    auto* c = new GridColumn(fieldName, this);
    // Deleting the column ends this connection, so the captured pointer is not used after the
    // column is gone.
    connect(c, &GridColumn::changed, this, [this, c] { onColumnChanged(c); });
    return c;
}

GridColumn& DataSetTableModel::addColumn(const QString& fieldName)
{
    // The first declared column throws out all the automatic ones, which only a model reset can
    // express; later ones are plain insertions at the end. With autoColumns_ off, syncAutoColumns
    // leaves the declared set alone.
    if (autoColumns_) {
        beginResetModel();
        // The exchange empties columns_ before the old objects are destroyed, so the list never
        // holds dangling pointers.
        qDeleteAll(std::exchange(columns_, {}));
        autoColumns_ = false;
        columns_.append(makeColumn(fieldName));
        endResetModel();
    } else {
        const int at = int(columns_.size());
        beginInsertColumns({}, at, at);
        columns_.append(makeColumn(fieldName));
        endInsertColumns();
    }
    emit columnsChanged();
    // The list holds pointers, so this reference survives further addColumn calls; clearColumns
    // ends its life.
    return *columns_.last();
}

void DataSetTableModel::clearColumns()
{
    beginResetModel();
    qDeleteAll(std::exchange(columns_, {}));
    autoColumns_ = true;
    // Called directly rather than through reset, since the model reset is already open here.
    syncAutoColumns();
    endResetModel();
    emit columnsChanged();
}

bool DataSetTableModel::syncAutoColumns()
{
    // Must run between beginResetModel and endResetModel, as it may replace the whole column list.
    // Returns true only if it did.
    if (!autoColumns_)
        return false;
    QStringList names;
    if (const DataSet* ds = dataSet())
        for (const Field* f : ds->fields())
            if (f->isVisible())
                names << f->fieldName();
    QStringList current;
    for (const GridColumn* c : std::as_const(columns_))
        current << c->fieldName();
    // Same names in the same order keep the existing GridColumn objects, and with them any colour,
    // width or title set on them. One field hidden, shown or moved rebuilds them all.
    if (names == current)
        return false;
    qDeleteAll(std::exchange(columns_, {}));
    for (const QString& n : std::as_const(names))
        columns_.append(makeColumn(n));
    return true;
}

void DataSetTableModel::reset()
{
    // Restores the earlier value rather than false, because endRowChange calls this with the flag
    // already set.
    QScopedValueRollback guard(restructuring_, true);
    beginResetModel();
    const bool changed = syncAutoColumns();
    const DataSet* ds = dataSet();
    rows_ = ds && ds->isActive() ? ds->rowCount() : 0;
    endResetModel();
    // Sent after the model reset has closed, so that listeners may query the model.
    if (changed)
        emit columnsChanged();
}

void DataSetTableModel::updateIndicator()
{
    const DataSet* ds = dataSet();
    const int now = ds ? ds->currentRow() : -1;
    // Both the row left and the row entered are repainted: going from 3 to 7 refreshes 3 and 7.
    // When the row is the same, the refresh still matters, since starting or ending an edit
    // changes its sign.
    for (int row : {indicatorRow_, now})
        if (row >= 0 && row < rows_)
            emit headerDataChanged(Qt::Vertical, row, row);
    indicatorRow_ = now;
}

void DataSetTableModel::onColumnChanged(const GridColumn* c)
{
    const int i = int(columns_.indexOf(const_cast<GridColumn*>(c)));
    if (i < 0)
        return;
    emit headerDataChanged(Qt::Horizontal, i, i);
    if (rows_ > 0)
        emit dataChanged(index(0, i), index(rows_ - 1, i));
    emit columnsChanged();
}

Field* DataSetTableModel::fieldOf(int column) const
{
    const DataSet* ds = dataSet();
    if (!ds || column < 0 || column >= columns_.size())
        return nullptr;
    // Looked up by name on each call, so no Field pointer is kept that a reopened dataset could
    // have replaced.
    return ds->findField(columns_[column]->fieldName());
}

QString DataSetTableModel::title(int column) const
{
    if (column < 0 || column >= columns_.size())
        return {};
    const GridColumn& c = *columns_[column];
    if (!c.title().isEmpty())
        return c.title();
    const Field* f = fieldOf(column);
    return f ? f->displayLabel() : c.fieldName();
}

void DataSetTableModel::setRowColors(const QColor& a, const QColor& b)
{
    rowColorA_ = a;
    rowColorB_ = b;
    if (rows_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1), {Qt::BackgroundRole});
}

void DataSetTableModel::setEditable(bool e)
{
    editable_ = e;
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

bool DataSetTableModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < rows_ && index.column() < columns_.size();
}

int DataSetTableModel::datasetRow(int row) const
{
    const DataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return -1;
    // Checked against the dataset's own count, not rows_, because the two can differ while a row
    // change is under way.
    return row >= 0 && row < ds->rowCount() ? row : -1;
}

QString DataSetTableModel::displayText(int viewRow, int column) const
{
    const DataSet* ds = dataSet();
    const Field* f = fieldOf(column);
    const int row = datasetRow(viewRow);
    if (!ds || !f || row < 0)
        return {};
    QString s = valueToText(ds->valueAt(row, *f), f->dataType(), ds->dateFormat());
    // Fixed-width text loses its padding here, so "AB   " shows, and is offered for editing, as
    // "AB".
    if (f->dataType() == FieldType::FixedText)
        s.truncate(withoutTrailingBlanks(s).size());
    return s;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayText(row, col);
    case Qt::BackgroundRole: {
        // A column's own colour wins over the alternating row colours, of which row 0 takes A and
        // row 1 takes B.
        const QColor& c = columns_[col]->color();
        if (c.isValid())
            return QBrush(c);
        const QColor& alt = row % 2 == 0 ? rowColorA_ : rowColorB_;
        return alt.isValid() ? QVariant(QBrush(alt)) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const Field* f = fieldOf(col);
        if (f && isNumericType(f->dataType()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    default:
        return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return title(section);
    // Indicator: the current record, or the one being edited or inserted.
    const DataSet* ds = dataSet();
    if (!ds || section != ds->currentRow())
        return QString();
    switch (ds->state()) {
    case DataSetState::Insert:
        return QStringLiteral("*");
    case DataSetState::Edit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags out = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field* f = fieldOf(index.column());
    // dataSet() can be used unchecked at the end of this condition: fieldOf gives a field only
    // when there is a dataset.
    if (editable_ && f && f->kind() == FieldKind::Data && !columns_[index.column()]->isReadOnly() &&
        dataSet()->isActive())
        out |= Qt::ItemIsEditable;
    return out;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags are asked again here, so a direct call cannot write a read-only column or a
    // calculated field.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool done = false;
    Application::guarded([&] {
        writeCell(index.row(), index.column(), value);
        // Reached only if writeCell did not throw; otherwise done stays false and the caller
        // learns that nothing was accepted.
        done = true;
    });
    return done;
}

void DataSetTableModel::writeCell(int row, int column, const QVariant& value)
{
    DataSet* ds = dataSet();
    Field* f = fieldOf(column);
    if (!ds || !f)
        return;
    // The order matters: edit() opens the current record, so the cursor must be on the row first.
    // A second cell of a record already being edited skips both steps and joins the same edit.
    if (row != ds->currentRow())
        ds->moveTo(row);
    if (!ds->isEditing())
        ds->edit();
    f->setValue(value);
}

} // namespace zorvik
