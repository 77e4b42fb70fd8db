#include "CsvExporter.h"

#include "TextRows.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zreport {

QString CsvExporter::csv(const PreparedReport& report) const
{
    QString out;
    for (const PreparedPage& page : report.pages) {
        for (const TextRow& row : textRows(page)) {
            QStringList fields;
            for (const TextCell& cell : row) {
                QString f = cell.text;
                if (f.contains(separator_) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')))
                    f = QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
                fields << f;
            }
            out += fields.join(separator_) + QStringLiteral("\r\n");
        }
    }
    return out;
}

ExportResult CsvExporter::exportReport(const PreparedReport& report, const QString& path) const
{
    QFile file(path);
    const QByteArray bytes = csv(report).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return ExportResult::failure(QStringLiteral("No se puede escribir el archivo %1.").arg(path));
    return ExportResult{true, {}, {QFileInfo(path).absoluteFilePath()}};
}

} // namespace zreport
