#include "PdfPageStream.h"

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
    : settings_(std::move(settings)), path_(std::move(path))
{
}

PdfPageStream::~PdfPageStream()
{
    if (painter_.isActive())
        painter_.end();
}

bool PdfPageStream::open(const PageSetup& setup)
{
    writer_ = std::make_unique<QPdfWriter>(path_);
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
        failed_ = !open(page.setup);
        if (failed_)
            return;
    } else {
        writer_->setPageLayout(fullPage(page.setup));
        writer_->newPage();
    }
    pagePainter_.paint(page, painter_);
    ++pages_;
}

ExportResult PdfPageStream::finish()
{
    const QString cannotWrite = QStringLiteral("No se puede escribir el archivo %1.").arg(path_);
    if (failed_)
        return ExportResult::failure(cannotWrite);
    if (pages_ == 0)
        return ExportResult::failure(QStringLiteral("El reporte no tiene páginas."));
    if (!painter_.end())
        return ExportResult::failure(cannotWrite);
    return ExportResult{true, {}, {QFileInfo(path_).absoluteFilePath()}};
}

} // namespace zreport
