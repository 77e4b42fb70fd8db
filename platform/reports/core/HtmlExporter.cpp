/*
 * Builds the whole document as one string, with the font settings in its style sheet and a rule
 * after each page's table. write() encodes that string as UTF-8, which the charset in the head
 * announces, and gives the bytes to ExportTarget::save.
 */
#include "reports/core/HtmlExporter.h"

#include "reports/core/TextRows.h"

#include "reports/core/ExportTarget.h"

namespace zreport {

QString HtmlExporter::html(const PreparedReport& report, ExportProgress* progress) const
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                 "<style>body{font-family:'%1';font-size:%2pt} td{padding:0 6px}</style>"
                                 "</head><body>\n")
                      .arg(settings_.linkFontFamily)
                      .arg(settings_.linkFontPointSize);
    for (int p = 0; p < report.pageCount(); ++p) {
        // Progress counts pages from 1. A cancelled run returns a null string, so write() passes
        // on empty bytes together with the same progress object.
        if (progress && !progress->step(p + 1, report.pageCount()))
            return {};
        out += QStringLiteral("<table>\n");
        for (const TextRow& row : textRows(report.pages[std::size_t(p)])) {
            out += QStringLiteral("<tr>");
            // Escaping keeps report text as text: "A<B" is written as "A&lt;B".
            for (const TextCell& cell : row)
                out += QStringLiteral("<td>") + cell.text.toHtmlEscaped() + QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n<hr>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out;
}

ExportResult HtmlExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    const QByteArray bytes = html(report, &progress).toUtf8();
    return ExportTarget::save(path, bytes, progress);
}

} // namespace zreport
