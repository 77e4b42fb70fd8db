/*
 * Writes a prepared report as plain text: textRows groups each page into rows, and each cell is
 * padded out to the column its left edge falls on. write encodes the result as UTF-8 and hands it
 * to ExportTarget.
 */
#include "reports/core/TextExporter.h"

#include "reports/core/TextRows.h"

#include "reports/core/ExportTarget.h"

namespace zreport {

namespace {
constexpr double kMmPerColumn = 2.0;
} // namespace

QString TextExporter::text(const PreparedReport& report, ExportProgress* progress) const
{
    QString out;
    for (int p = 0; p < report.pageCount(); ++p) {
        if (progress && !progress->step(p + 1, report.pageCount()))
            return {};
        if (p > 0)
            out += QLatin1Char('\f');
        for (const TextRow& row : textRows(report.pages[std::size_t(p)])) {
            QString line;
            for (const TextCell& cell : row) {
                // The fraction is cut off: 21 mm gives column 10. A cell left of the page starts
                // at column 0.
                const auto column = qsizetype(std::max(0.0, cell.leftMm) / kMmPerColumn);
                // When earlier text already reaches this column, the cell is pushed right behind
                // one space, so neighbours never run together.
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

ExportResult TextExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    const QByteArray bytes = text(report, &progress).toUtf8();
    return ExportTarget::save(path, bytes, progress);
}

} // namespace zreport
