#pragma once
// The grid as a spreadsheet: its visible columns under their captions, one
// row per record the grid holds (the filtered ones), numbers and dates as
// typed cells, the rest (codes, names, display names) as the grid shows it.
#include "controls/ozorvikcontrols_export.h"

#include <QString>

namespace zorvik {

class ZorvikDBGrid;

// The sheet is named `sheetName` (the screen's title). Throws UserError
// when the file cannot be written.
OZORVIKCONTROLS_EXPORT void writeXlsx(const ZorvikDBGrid& grid, const QString& path, const QString& sheetName);

} // namespace zorvik
