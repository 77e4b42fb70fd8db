/*
 * Shows a data source's records through DataSetTableModel and keeps the view's current cell and
 * the dataset's cursor on the same row. Movement runs both ways: followDataSet moves the view when
 * the dataset moved, and currentChanged moves the dataset when the user did, with following_
 * stopping the first from setting off the second. Column widths come from applyColumnLayout, which
 * combines title, field width and the text widths that measureContents takes after a model reset.
 * The CSV export writes the same visible columns, after reading the remaining records.
 */
#include "controls/ZorvikDBGrid.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/Field.h"
#include "components/UserError.h"
#include "controls/CsvWriter.h"
#include "controls/DataSetTableModel.h"
#include "controls/GridColumn.h"
#include "controls/GridDelegate.h"

#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScopedValueRollback>

namespace zorvik {

namespace {

constexpr int kCellPadding = 8;      // each side of a cell's text, as the delegate leaves it
constexpr int kMaxColumnWidth = 480; // a long name does not push the other columns out of view
constexpr int kMaxMeasuredRows = 64;

} // namespace

ZorvikDBGrid::ZorvikDBGrid(QWidget* parent, const QString& name)
    : QTableView(parent),
      model_(new DataSetTableModel(this))
{
    setObjectName(name);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Double click belongs to OnDblClick; cells edit by typing or F2.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(16);
    horizontalHeader()->setHighlightSections(false);

    // The view follows the dataset through its model, which hears it first.
    connect(model_, &DataSetTableModel::cursorMoved, this, [this] { followDataSet(); });
    // New columns are laid out at once with the widths known so far; a model reset also measures
    // the texts again.
    connect(model_, &DataSetTableModel::columnsChanged, this, [this] { applyColumnLayout(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { measureContents(); });
}

ZorvikDBGrid::~ZorvikDBGrid() = default;

void ZorvikDBGrid::setDataSource(DataSource* source)
{
    model_->setDataSource(source);
    applyColumnLayout();
    followDataSet();
}

DataSource* ZorvikDBGrid::dataSource() const
{
    return model_->dataSource();
}

GridColumn& ZorvikDBGrid::addColumn(const QString& fieldName)
{
    return model_->addColumn(fieldName);
}

GridColumn& ZorvikDBGrid::column(int i) const
{
    return model_->column(i);
}

int ZorvikDBGrid::columnsDefined() const
{
    return model_->columnsDefined();
}

void ZorvikDBGrid::clearColumns()
{
    model_->clearColumns();
}

GridColumn* ZorvikDBGrid::columnOf(const QString& fieldName) const
{
    for (int i = 0; i < model_->columnsDefined(); ++i)
        if (model_->column(i).fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return &model_->column(i);
    return nullptr;
}

void ZorvikDBGrid::setColorFilaA(const QColor& c)
{
    colorA_ = c;
    model_->setRowColors(colorA_, colorB_);
}

void ZorvikDBGrid::setColorFilaB(const QColor& c)
{
    colorB_ = c;
    model_->setRowColors(colorA_, colorB_);
}

// The focus colour is not passed to the model as the row colours are, so the viewport has to be
// repainted here.
void ZorvikDBGrid::setColorFoco(const QColor& c)
{
    colorFoco_ = c;
    viewport()->update();
}

void ZorvikDBGrid::setEditable(bool editable)
{
    model_->setEditable(editable);
}

bool ZorvikDBGrid::isEditable() const
{
    return model_->isEditable();
}

void ZorvikDBGrid::applyColumnLayout()
{
    const QFontMetrics fm = fontMetrics();
    const QFontMetrics headFm = horizontalHeader()->fontMetrics();
    for (int i = 0; i < model_->columnsDefined(); ++i) {
        const GridColumn& c = model_->column(i);
        setColumnHidden(i, !c.isVisible());
        // A width above 0 set on the column wins. Otherwise the widest of head, field and measured
        // text is taken: a field of 10 characters at an average of 6 pixels asks for 6 * 10 + 12 =
        // 72, and a head of 90 makes it 90. A column without a field counts as 10 characters; one
        // not measured yet gives 0 from value(i).
        int width = c.width();
        if (width <= 0) {
            const Field* f = model_->fieldOf(i);
            const int chars = f ? std::clamp(f->displayWidth(), 4, 40) : 10;
            // The head as the header draws it (its font, margins and sort
            // mark), so that it is never clipped, also with no rows.
            const int head = std::max(headFm.horizontalAdvance(model_->title(i)) + 2 * kCellPadding,
                                      horizontalHeader()->sectionSizeHint(i));
            width = std::max({head, fm.averageCharWidth() * chars + 12, contentWidths_.value(i)});
        }
        setColumnWidth(i, width);
    }
}

void ZorvikDBGrid::measureContents()
{
    if (!isVisible()) {
        measurePending_ = true;
        return;
    }
    measurePending_ = false;
    const int columns = model_->columnsDefined();
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    // One row more than fits, for the one cut at the bottom: a viewport of 300 with rows of 20
    // gives 300 / 20 + 1 = 16. rowAt(0) below is -1 when no row lies at the top, hence the floor
    // of 0.
    const int page = std::clamp(viewport()->height() / rowHeight + 1, 1, kMaxMeasuredRows);
    const int first = std::max(0, rowAt(0));
    const int last = std::min(model_->rowCount(), first + page);
    const QFontMetrics fm = fontMetrics();
    // Sized anew for the present columns; hidden ones and those with a fixed width keep 0, which
    // adds nothing to the layout.
    contentWidths_ = QList<int>(columns, 0);
    for (int col = 0; col < columns; ++col) {
        if (isColumnHidden(col) || model_->column(col).width() > 0)
            continue;
        int widest = 0;
        for (int row = first; row < last; ++row)
            widest = std::max(widest, fm.horizontalAdvance(model_->index(row, col).data().toString()));
        // A text of 100 pixels gives 116; one of 500 gives 516 and is held to 480.
        contentWidths_[col] = widest > 0 ? std::min(widest + 2 * kCellPadding, kMaxColumnWidth) : 0;
    }
    applyColumnLayout();
}

void ZorvikDBGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (measurePending_)
        measureContents();
}

// Called on cursor moves, when a source is set and after a refused move. It does nothing while
// there is no current row to show.
void ZorvikDBGrid::followDataSet()
{
    const DataSet* ds = model_->dataSet();
    if (!ds || !ds->isActive() || ds->currentRow() < 0 || model_->rowCount() == 0)
        return;
    // Held to the last row of the model, in case the dataset's position lies beyond the rows
    // shown.
    const int row = std::min(ds->currentRow(), model_->rowCount() - 1);
    // Leaving here keeps the column and scroll position when the view is already on the row.
    if (currentIndex().row() == row)
        return;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    // A hidden column cannot show the current cell, so the search goes right to the first visible
    // one and stops at the last column.
    while (col < model_->columnCount() - 1 && isColumnHidden(col))
        ++col;
    // setCurrentIndex calls currentChanged synchronously; the flag keeps that call from moving the
    // dataset again, and the guard restores it on every way out.
    QScopedValueRollback guard(following_, true);
    const QModelIndex target = model_->index(row, col);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

void ZorvikDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the same row changes only the cell, so the dataset is left alone and a pending
    // edit is not posted.
    if (following_ || model_->isRestructuring() || !current.isValid() || current.row() == previous.row())
        return;
    DataSet* ds = model_->dataSet();
    if (!ds || !ds->isActive() || current.row() == ds->currentRow())
        return;
    Application::guarded([&] {
        try {
            ds->moveTo(current.row());
        } catch (...) {
            // The pending edit was refused: the cursor stays on its record.
            followDataSet();
            // Passed on after the view is back on its row, so that guarded still gets the error.
            throw;
        }
    });
}

void ZorvikDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClick && indexAt(event->position().toPoint()).isValid())
        Application::guarded([this] { OnDblClick(); });
}

void ZorvikDBGrid::exportCsv(QIODevice& device) const
{
    if (const DataSet* ds = model_->dataSet())
        ds->readToEnd(); // the file holds every record
    CsvWriter csv(device);
    QList<int> shown;
    QStringList titles;
    for (int i = 0; i < model_->columnCount(); ++i)
        if (!isColumnHidden(i)) {
            shown << i;
            titles << model_->title(i);
        }
    csv.writeRow(titles);
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStringList cells;
        for (int col : std::as_const(shown))
            cells << model_->displayText(row, col);
        csv.writeRow(cells);
    }
}

void ZorvikDBGrid::exportCsv(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so an export that
    // throws half way leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw UserError(QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, file.errorString()));
    exportCsv(file);
    if (!file.commit())
        throw UserError(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(path, file.errorString()));
}

} // namespace zorvik
