/*
 * Paints each page into a PDF under a temporary path as it arrives, then adds the bookmarks and
 * puts the file in place. The first add() opens the writer. If that fails, later pages are ignored
 * and finish() reports the failure. Page heights are collected on the way because the bookmarks
 * are written after the pages are gone.
 */
#include "reports/core/PdfPageStream.h"
#include "reports/core/PdfOutline.h"

#include <QFileInfo>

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

PdfPageStream::PdfPageStream(PdfExporter::Settings settings, QString path)
    : settings_(std::move(settings)),
      target_(std::move(path))
{}

PdfPageStream::~PdfPageStream()
{
    if (painter_.isActive())
        painter_.end();
}

bool PdfPageStream::open(const PageSetup& setup)
{
    if (target_.tempPath().isEmpty())
        return false;
    writer_ = std::make_unique<QPdfWriter>(target_.tempPath());
    writer_->setResolution(settings_.resolutionDpi);
    writer_->setTitle(settings_.title);
    writer_->setCreator(settings_.creator);
    writer_->setPageLayout(fullPage(setup));
    return painter_.begin(writer_.get());
}

void PdfPageStream::add(const PreparedPage& page)
{
    if (failed_)
        return;
    if (pages_ == 0) {
        // The open writer already stands on its first page, so newPage() is called only for the
        // pages after it.
        failed_ = !open(page.setup);
        if (failed_)
            return;
    } else {
        // The layout must be set before newPage(), which applies it to the page it starts.
        writer_->setPageLayout(fullPage(page.setup));
        writer_->newPage();
    }
    pagePainter_.paint(page, painter_);
    // Kept in points, the unit PdfOutline::append() takes; a portrait A4 sheet adds about 842.
    pageHeightsPt_.add(page.setup.pageLayout().fullRect(QPageLayout::Point).height());
    ++pages_;
}

void PdfPageStream::addOutlineEntry(const OutlineEntry& entry)
{
    if (!spool_)
        spool_ = std::make_unique<OutlineSpool>(QFileInfo(target_.path()).absolutePath());
    spool_->add(entry);
}

ExportResult PdfPageStream::finish()
{
    if (!spool_) {
        const std::vector<OutlineEntry> none;
        return finish(OutlineList(none));
    }
    if (spool_->failed())
        failed_ = true; // a PDF without all its bookmarks is not the report's
    return finish(*spool_);
}

ExportResult PdfPageStream::finish(const OutlineEntries& outline)
{
    const QString cannotWrite = ExportTarget::cannotWrite(target_.path());
    if (failed_)
        return ExportResult::failure(cannotWrite);
    if (pages_ == 0)
        return ExportResult::failure(QStringLiteral("El reporte no tiene páginas."));
    if (!painter_.end())
        return ExportResult::failure(cannotWrite);
    writer_.reset(); // closes the file before it is moved
    // Bookmarks go into the temporary file before commit(), so a failure here never puts a PDF
    // without them in place.
    if (!outline.empty() && !PdfOutline::append(target_.tempPath(), outline, pageHeightsPt_))
        return ExportResult::failure(cannotWrite);
    if (!target_.commit())
        return ExportResult::failure(cannotWrite);
    return ExportResult{true, {}, {QFileInfo(target_.path()).absoluteFilePath()}};
}

} // namespace zreport
