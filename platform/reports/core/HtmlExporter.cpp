#include "HtmlExporter.h"

#include "TextRows.h"

#include <QFile>
#include <QFileInfo>

namespace zreport {

QString HtmlExporter::html(const PreparedReport& report) const
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                 "<style>body{font-family:'%1';font-size:%2pt} td{padding:0 6px}</style>"
                                 "</head><body>\n")
                      .arg(settings_.linkFontFamily)
                      .arg(settings_.linkFontPointSize);
    for (const PreparedPage& page : report.pages) {
        out += QStringLiteral("<table>\n");
        for (const TextRow& row : textRows(page)) {
            out += QStringLiteral("<tr>");
            for (const TextCell& cell : row)
                out += QStringLiteral("<td>") + cell.text.toHtmlEscaped() + QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n<hr>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out;
}

ExportResult HtmlExporter::exportReport(const PreparedReport& report, const QString& path) const
{
    QFile file(path);
    const QByteArray bytes = html(report).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return ExportResult::failure(QStringLiteral("No se puede escribir el archivo %1.").arg(path));
    return ExportResult{true, {}, {QFileInfo(path).absoluteFilePath()}};
}

} // namespace zreport
