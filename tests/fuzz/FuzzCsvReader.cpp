// libFuzzer target: a CSV file to import, as it comes from elsewhere.
#include "xlsx/CsvReader.h"

#include <QBuffer>

// Checks rules that hold whatever the bytes: a refused file returns no rows, and each returned row
// has from one to maxColumns cells, none longer than maxCellChars. A broken rule traps, which the
// fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const zxlsx::SheetLimits limits;
    const zxlsx::SheetTable table = zxlsx::readCsv(device, limits);
    if (!table.ok() && !table.rows.isEmpty())
        __builtin_trap();
    for (const zxlsx::SheetRow& row : table.rows) {
        if (row.cells.isEmpty() || row.cells.size() > limits.maxColumns)
            __builtin_trap();
        for (const QString& cell : row.cells)
            if (cell.size() > limits.maxCellChars)
                __builtin_trap();
    }
    return 0;
}
