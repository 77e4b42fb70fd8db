#pragma once
// The grid as a spreadsheet: its visible columns under their captions, one
// row per record the grid holds (the filtered ones), numbers and dates as
// typed cells, the rest (codes, names, display names) as the grid shows it.
#include "controls/ozorvikcontrols_export.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace zorvik {

class ZorvikDBGrid;

// A column the sheet holds that the grid does not show (what a record's
// code is, where the grid's head cannot say it for every row): headed
// `head`, before the grid's column of `beforeField` (at the end when the
// grid shows no such column), its value per record.
struct SheetColumn {
    QString head;
    QString beforeField;
    std::function<QVariant(int row)> valueOf;
};

// The sheet is named `sheetName` (the screen's title). Throws UserError
// when the file cannot be written.
OZORVIKCONTROLS_EXPORT void writeXlsx(const ZorvikDBGrid& grid, const QString& path, const QString& sheetName,
                                      const std::vector<SheetColumn>& extra = {});

} // namespace zorvik
