#include "PdfExporter.h"

#include "PagePainter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace zreport {

namespace {
// Items are placed from the sheet's corner, margins included.
QPageLayout fullPage(const PageSetup& setup)
{
    QPageLayout layout = setup.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}
} // namespace

ExportResult PdfExporter::exportReport(const PreparedReport& report, const QString& path) const
{
    if (report.isEmpty())
        return ExportResult::failure(QStringLiteral("El reporte no tiene páginas."));
    QPdfWriter writer(path);
    writer.setResolution(settings_.resolutionDpi);
    writer.setTitle(settings_.title);
    writer.setCreator(settings_.creator);
    writer.setPageLayout(fullPage(report.pages.front().setup));
    QPainter painter;
    if (!painter.begin(&writer))
        return ExportResult::failure(QStringLiteral("No se puede escribir el archivo %1.").arg(path));
    const PagePainter pages(report);
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(fullPage(report.pages[std::size_t(i)].setup));
            writer.newPage();
        }
        pages.paintPage(i, painter);
    }
    if (!painter.end())
        return ExportResult::failure(QStringLiteral("No se puede escribir el archivo %1.").arg(path));
    return ExportResult{true, {}, {QFileInfo(path).absoluteFilePath()}};
}

} // namespace zreport
