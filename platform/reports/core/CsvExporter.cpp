/*
 * Turns prepared pages into CSV text in memory, page after page without a mark between them, then
 * hands the UTF-8 bytes to ExportTarget to be saved.
 */
#include "reports/core/CsvExporter.h"

#include "reports/core/TextRows.h"

#include "reports/core/ExportTarget.h"

#include <QStringList>

namespace zreport {

QString CsvExporter::csv(const PreparedReport& report, ExportProgress* progress) const
{
    QString out;
    for (int p = 0; p < report.pageCount(); ++p) {
        if (progress && !progress->step(p + 1, report.pageCount()))
            return {};
        for (const TextRow& row : textRows(report.pages[std::size_t(p)])) {
            QStringList fields;
            for (const TextCell& cell : row) {
                QString f = cell.text;
                // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
                if (f.contains(separator_) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')))
                    f = QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
                fields << f;
            }
            out += fields.join(separator_) + QStringLiteral("\r\n");
        }
    }
    return out;
}

ExportResult CsvExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    // A cancelled run returns empty text, but save() checks for cancellation first, so no empty
    // file replaces the target.
    const QByteArray bytes = csv(report, &progress).toUtf8();
    return ExportTarget::save(path, bytes, progress);
}

} // namespace zreport
