#pragma once
// Reads a CSV file (RFC 4180: fields in double quotes may hold separators,
// quotes doubled and line breaks; CRLF or LF line ends) as a spreadsheet
// user saves one: UTF-8 with or without its mark, or Windows-1252 when the
// bytes are not UTF-8, fields separated by ";" or by "," (whichever the
// first line uses outside quotes more often). The file is read in pieces;
// only the rows' values are kept.
#include "xlsx/SheetTable.h"

class QIODevice;

namespace zxlsx {

SheetTable readCsv(QIODevice& device, const SheetLimits& limits = {});
SheetTable readCsvFile(const QString& path, const SheetLimits& limits = {});

} // namespace zxlsx
