/*
 * Exports the grid by collecting a header and the rows in a sheet object and saving it at the end.
 * The model supplies the captions and the row count, and the grid decides which columns are
 * hidden. cellValue takes typed values from the dataset and falls back to the displayed text.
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
        if (v.isNull())
            return {};
        return f->dataType() == FieldType::DateTime ? QVariant(v.toDateTime()) : QVariant(v.toDouble());
    }
    return model.displayText(row, column);
}

} // namespace

void writeXlsx(const ZorvikDBGrid& grid, const QString& path, const QString& sheetName)
{
    const DataSetTableModel& model = grid.tableModel();
    zxlsx::XlsxSheet sheet(path, sheetName);
    // Holds the model's column indexes, so titles and cells skip the same hidden columns and stay
    // aligned.
    QList<int> shown;
    QStringList titles;
    for (int i = 0; i < model.columnCount(); ++i)
        if (!grid.isColumnHidden(i)) {
            shown << i;
            titles << model.title(i);
        }
    sheet.setHeader(titles);
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList cells;
        for (int col : std::as_const(shown))
            cells << cellValue(model, row, col);
        sheet.addRow(cells);
    }
    // save reports failure as a text, and an empty one means success.
    if (const QString error = sheet.save(); !error.isEmpty())
        throw UserError(error);
}

} // namespace zorvik
