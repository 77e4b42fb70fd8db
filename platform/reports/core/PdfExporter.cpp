#include "PdfExporter.h"

#include "PdfPageStream.h"

namespace zreport {

ExportResult PdfExporter::exportReport(const PreparedReport& report, const QString& path) const
{
    PdfPageStream out(settings_, path);
    for (const PreparedPage& page : report.pages)
        out.add(page);
    return out.finish();
}

} // namespace zreport
