#pragma once
// Reads the first sheet of an .xlsx workbook as text, for files from
// elsewhere: the zip archive is read through the device, and the sheet and
// its shared strings are parsed as they inflate, a piece at a time, with
// every size checked before anything is kept (entries, uncompressed size of
// each part, rows, columns, cells, characters of a cell). Numbers read as
// their shortest decimal text, booleans as "1" or "0"; styles, formulas and
// the other sheets are ignored.
#include "xlsx/SheetTable.h"

class QIODevice;

namespace zxlsx {

SheetTable readXlsx(QIODevice& device, const SheetLimits& limits = {});
SheetTable readXlsxFile(const QString& path, const SheetLimits& limits = {});

} // namespace zxlsx
