#pragma once
// The rows of a dataset as a table model: one row per record as the dataset
// shows them (the record being inserted in its place), one column per grid
// column. Values are read only for the cells asked for, so a grid over
// 100 000 records computes display names only for the rows it paints.
// Rows come and go as the dataset announces them: its about-to/done pairs
// are the model's begin/end pairs.
#include "controls/OwnerLink.h"
#include "controls/ozorvikcontrols_export.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace zorvik {

class DataSet;
class DataSource;
class Field;
class GridColumn;

class OZORVIKCONTROLS_EXPORT DataSetTableModel : public QAbstractTableModel, private LinkOwner {
    Q_OBJECT
public:
    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return link_.dataSource(); }
    DataSet* dataSet() const { return link_.dataSet(); }

    // Declared columns. Without any, the grid shows every visible field of
    // the dataset, following its fields when they change.
    GridColumn& addColumn(const QString& fieldName);
    void clearColumns();
    int columnsDefined() const { return int(columns_.size()); }
    GridColumn& column(int i) const { return *columns_.at(i); }
    Field* fieldOf(int column) const;
    QString title(int column) const;

    void setRowColors(const QColor& a, const QColor& b);
    void setEditable(bool e);
    bool isEditable() const { return editable_; }

    // Rows are being added, removed or reset: a view's cursor moves with
    // them, not because the user moved it.
    bool isRestructuring() const { return restructuring_; }

    // Text of a cell as the grid shows it.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves to the row, starts its edit and assigns the field. A refusal is
    // shown to the user and gives false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The set of columns, or a column's look, changed.
    void columnsChanged();
    // The dataset's cursor may be on another row: it opened, closed,
    // scrolled or took a new record.
    void cursorMoved();

private:
    void dataEvent(DataEvent event, const DataEventInfo& info) override;
    void activeChanged() override;
    void editingChanged() override { updateIndicator(); }
    void beginRowChange(DataEvent event, int row);
    void endRowChange();
    void appendRows(int from, int count);
    void reset();
    bool syncAutoColumns();
    GridColumn* makeColumn(const QString& fieldName);
    void onColumnChanged(const GridColumn* c);
    void updateIndicator();
    void writeCell(int row, int column, const QVariant& value);
    int datasetRow(int row) const; // -1: nothing to read
    bool isCell(const QModelIndex& index) const;

    // What the announced row change began with the views.
    enum class RowChange { None, Insert, Remove, Reset };

    OwnerLink link_{*this};
    QList<GridColumn*> columns_; // children of this model
    bool autoColumns_ = true;
    int rows_ = 0; // as last announced to the views
    int indicatorRow_ = -1;
    bool restructuring_ = false;
    RowChange rowChange_ = RowChange::None;
    QColor rowColorA_, rowColorB_;
    bool editable_ = true;
};

} // namespace zorvik
