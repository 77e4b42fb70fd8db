#include "TextExporter.h"

#include "TextRows.h"

#include <QFile>
#include <QFileInfo>

namespace zreport {

namespace {
constexpr double kMmPerColumn = 2.0;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}
} // namespace

QString TextExporter::text(const PreparedReport& report) const
{
    QString out;
    for (int p = 0; p < report.pageCount(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        for (const TextRow& row : textRows(report.pages[std::size_t(p)])) {
            QString line;
            for (const TextCell& cell : row) {
                const auto column = qsizetype(std::max(0.0, cell.leftMm) / kMmPerColumn);
                if (line.size() < column)
                    line += QString(column - line.size(), QLatin1Char(' '));
                else if (!line.isEmpty())
                    line += QLatin1Char(' ');
                line += cell.text;
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

ExportResult TextExporter::exportReport(const PreparedReport& report, const QString& path) const
{
    if (!writeFile(path, text(report).toUtf8()))
        return ExportResult::failure(QStringLiteral("No se puede escribir el archivo %1.").arg(path));
    return ExportResult{true, {}, {QFileInfo(path).absoluteFilePath()}};
}

} // namespace zreport
