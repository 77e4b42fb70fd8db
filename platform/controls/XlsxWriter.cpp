/*
 * Writes what the grid shows into one sheet, in two steps that share one list of columns. The
 * first settles order and titles, slotting the caller's extra columns in among the visible grid
 * columns; the second walks the model's rows and fills the cells in that same order, so titles and
 * values stay aligned. The error text of the final save becomes the exception the caller sees.
 */
#include "controls/XlsxWriter.h"

#include "components/DataSet.h"
#include "components/Field.h"
#include "components/FieldType.h"
#include "components/UserError.h"
#include "controls/DataSetTableModel.h"
#include "controls/ZorvikDBGrid.h"
#include "xlsx/XlsxSheet.h"

#include <QDateTime>

namespace zorvik {

namespace {

// A number or a date keeps its type; anything else is the text the cell
// shows. The grid's rows are its dataset's rows, in the same order.
QVariant cellValue(const DataSetTableModel& model, int row, int column)
{
    const DataSet* ds = model.dataSet();
    const Field* f = model.fieldOf(column);
    if (ds && f && row < ds->rowCount() && (isNumericType(f->dataType()) || f->dataType() == FieldType::DateTime)) {
        const QVariant v = ds->valueAt(row, *f);
        // A null would convert to 0 as a number, so it leaves the cell empty instead.
        if (v.isNull())
            return {};
        return f->dataType() == FieldType::DateTime ? QVariant(v.toDateTime()) : QVariant(v.toDouble());
    }
    return model.displayText(row, column);
}

} // namespace

void writeXlsx(const ZorvikDBGrid& grid, const QString& path, const QString& sheetName,
               const std::vector<SheetColumn>& extra)
{
    const DataSetTableModel& model = grid.tableModel();
    zxlsx::XlsxSheet sheet(path, sheetName);
    // Each column of the sheet: a grid column (>= 0) or an extra one (-1 - i).
    QList<int> shown;
    QStringList titles;
    std::vector<bool> placed(extra.size(), false);
    const auto placeBefore = [&](const Field* f) {
        // Extras that name the same field keep their order in `extra`. A null `f` takes the ones
        // still unplaced, including those whose field is hidden or absent.
        for (size_t i = 0; i < extra.size(); ++i)
            if (!placed[i] && (!f || f->fieldName().compare(extra[i].beforeField, Qt::CaseInsensitive) == 0)) {
                placed[i] = true;
                // Extra 0 is stored as -1 and extra 1 as -2; -1 - (-2) gives index 1 back when a
                // row is filled.
                shown << -1 - int(i);
                titles << extra[i].head;
            }
    };
    for (int i = 0; i < model.columnCount(); ++i)
        if (!grid.isColumnHidden(i)) {
            if (const Field* f = model.fieldOf(i))
                placeBefore(f);
            shown << i;
            titles << model.title(i);
        }
    placeBefore(nullptr);
    sheet.setHeader(titles);
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList cells;
        for (int col : std::as_const(shown))
            cells << (col >= 0 ? cellValue(model, row, col) : extra[size_t(-1 - col)].valueOf(row));
        sheet.addRow(cells);
    }
    if (const QString error = sheet.save(); !error.isEmpty())
        throw UserError(error);
}

} // namespace zorvik
