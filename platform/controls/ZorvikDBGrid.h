#pragma once
// The data grid (TZorvikDBgrid): the records of a data source in rows, the
// cursor on the current one. Clicking a row moves the dataset (posting a
// pending edit); typing into a cell edits its field. Rows alternate between
// ColorFilaA and ColorFilaB; the focused cell takes ColorFoco.
#include "controls/ozorvikcontrols_export.h"

#include <QColor>
#include <QTableView>
#include <functional>

class QIODevice;

namespace zorvik {

class DataSetTableModel;
class DataSource;
class GridColumn;

class OZORVIKCONTROLS_EXPORT ZorvikDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QColor ColorFilaA READ colorFilaA WRITE setColorFilaA)
    Q_PROPERTY(QColor ColorFilaB READ colorFilaB WRITE setColorFilaB)
    Q_PROPERTY(QColor ColorFoco READ colorFoco WRITE setColorFoco)

public:
    explicit ZorvikDBGrid(QWidget* parent = nullptr, const QString& name = QString());
    ~ZorvikDBGrid() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;

    // Columns in order. Without any, every visible field is a column.
    GridColumn& addColumn(const QString& fieldName);
    GridColumn& column(int i) const;
    int columnsDefined() const;
    void clearColumns();
    // Column showing `fieldName`, or null.
    GridColumn* columnOf(const QString& fieldName) const;

    const QColor& colorFilaA() const { return colorA_; }
    void setColorFilaA(const QColor& c);
    const QColor& colorFilaB() const { return colorB_; }
    void setColorFilaB(const QColor& c);
    const QColor& colorFoco() const { return colorFoco_; }
    void setColorFoco(const QColor& c);

    // Whether cells can be edited at all (a lookup list cannot).
    void setEditable(bool editable);
    bool isEditable() const;

    // Visible columns' titles and the texts of every row, as shown.
    void exportCsv(QIODevice& device) const;
    void exportCsv(const QString& path) const; // throws UserError

    DataSetTableModel& tableModel() const { return *model_; }

    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataSet();
    void applyColumnLayout();
    // The widest text of each column among the rows the first page shows
    // (not all rows: a grid of 100 000 records opens as fast as one of ten);
    // a hidden grid measures when it is shown, when it knows its page.
    void measureContents();

    DataSetTableModel* model_;
    QColor colorA_, colorB_, colorFoco_;
    bool following_ = false;   // the view moves because the dataset did
    QList<int> contentWidths_; // by column, see measureContents
    bool measurePending_ = false;
};

} // namespace zorvik
