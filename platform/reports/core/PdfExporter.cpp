/*
 * Streams the prepared pages in order into a PDF, reporting progress before each, then finishes
 * with the outline; a cancelled export returns without calling finish.
 */
#include "reports/core/PdfExporter.h"

#include "reports/core/PdfPageStream.h"

namespace zreport {

ExportResult PdfExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    PdfPageStream out(settings_, path);
    for (int p = 0; p < report.pageCount(); ++p) {
        if (!progress.step(p + 1, report.pageCount()))
            return ExportResult::cancel();
        out.add(report.pages[std::size_t(p)]);
    }
    return out.finish(OutlineList(report.outline));
}

} // namespace zreport
