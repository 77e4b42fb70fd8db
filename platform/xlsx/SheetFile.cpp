/*
 * Chooses the reader by the file name's last suffix and opens the file for it; each reader's file
 * function comes back to readOpened with its own device function.
 */
#include "xlsx/SheetFile.h"

#include "xlsx/CsvReader.h"
#include "xlsx/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace zxlsx {

SheetTable readOpened(const QString& path, const SheetLimits& limits,
                      SheetTable (*read)(QIODevice&, const SheetLimits&))
{
    // The file closes on return, so read must finish with the device before then.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString())};
    return read(file, limits);
}

SheetTable readSheetFile(const QString& path, const SheetLimits& limits)
{
    const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    return csv ? readCsvFile(path, limits) : readXlsxFile(path, limits);
}

} // namespace zxlsx
