#pragma once
// A file of rows to import, read by the reader its name's suffix calls for:
// ".csv" as CSV, anything else as an .xlsx workbook.
#include "xlsx/SheetTable.h"

class QIODevice;

namespace zxlsx {

SheetTable readSheetFile(const QString& path, const SheetLimits& limits = {});

// Opens `path` and reads it with `read`; a file that cannot be opened is
// refused with the system's reason.
SheetTable readOpened(const QString& path, const SheetLimits& limits,
                      SheetTable (*read)(QIODevice&, const SheetLimits&));

} // namespace zxlsx
