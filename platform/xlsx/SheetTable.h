#pragma once
// The rows a spreadsheet or a CSV file holds, as text, and the limits a
// reader keeps to so that a file from elsewhere cannot make it allocate or
// work without bound.
#include <QList>
#include <QString>
#include <QStringList>

namespace zxlsx {

struct SheetRow {
    int number = 0;    // the row's number in the sheet, or the line its record starts on
    QStringList cells; // from the first column on; a missing cell is empty
};

struct SheetLimits {
    qint64 maxFileBytes = 64LL << 20; // a CSV file, or the zip archive of an .xlsx
    int maxEntries = 512;             // files in the zip archive
    qint64 maxPartBytes = 64LL << 20; // one uncompressed part: the sheet, its shared strings
    int maxRows = 100'000;
    int maxColumns = 64;
    qint64 maxCells = 1'000'000; // cells with a value, over every row
    int maxCellChars = 32'767;   // as many as a spreadsheet cell can hold
    int maxSharedStrings = 1'000'000;
};

struct SheetTable {
    QList<SheetRow> rows; // rows without any value are left out
    QString error;        // why the file was refused (Spanish), empty when read
    bool ok() const { return error.isEmpty(); }
};

// The letters of a 0-based column index ("A", "Z", "AA").
QString columnLetters(int column);

} // namespace zxlsx
