/*
 * Runs ReportRenderer over the held definition, either into prepared_, which exportTo() later
 * hands to an exporter, or straight into a PDF stream. exportTo() never prepares by itself: it
 * exports what the last prepareReport() left.
 */
#include "reports/core/Report.h"

#include "reports/core/Exporter.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/PdfPageStream.h"
#include "reports/core/ReportRenderer.h"

namespace zreport {

Report::Report(QObject* parent, const QString& name)
    : QObject(parent)
{
    setObjectName(name);
    definition_.name = name;
}

Report::~Report() = default;

const PreparedReport& Report::prepareReport(PrepareProgress* progress)
{
    prepared_ = {}; // two preparations never share the memory
    prepared_ = ReportRenderer(definition_).prepare(QDateTime::currentDateTime(), progress);
    return prepared_;
}

ExportResult Report::exportTo(const Exporter& exporter, const QString& path) const
{
    return exporter.exportReport(prepared_, path);
}

ExportResult Report::prepareToPdf(const PdfExporter& exporter, const QString& path) const
{
    // The stream remembers a failure, so the renderer still runs to its end and finish() reports
    // it.
    PdfPageStream out(exporter.settings(), path);
    ReportRenderer(definition_)
        .prepare([&out](PreparedPage&& page) { out.add(page); }, QDateTime::currentDateTime(),
                 [&out](OutlineEntry&& entry) { out.addOutlineEntry(entry); });
    return out.finish();
}

} // namespace zreport
