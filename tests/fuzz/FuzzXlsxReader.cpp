// libFuzzer target: a spreadsheet (.xlsx) to import, as it comes from
// elsewhere. The parts may inflate to a few megabytes here (the default
// limit is tested in tests/import), so that a mutated size field cannot
// make one input run past the fuzzer's time limit under the sanitizer.
#include "xlsx/XlsxReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    zxlsx::SheetLimits limits;
    limits.maxPartBytes = 4 << 20;
    const zxlsx::SheetTable table = zxlsx::readXlsx(device, limits);
    // A refused file keeps no rows; a read one keeps only rows with a value.
    if (!table.ok() && !table.rows.isEmpty())
        __builtin_trap();
    for (const zxlsx::SheetRow& row : table.rows)
        if (row.cells.isEmpty() || row.cells.size() > limits.maxColumns)
            __builtin_trap();
    return 0;
}
