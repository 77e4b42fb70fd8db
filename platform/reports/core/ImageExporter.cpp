/*
 * Renders each page into an image of its paper size and saves it under a name derived from the
 * chosen path. write() works in two passes: the first renders every page into the temporary file
 * of its ExportTarget, the second commits them and collects the final paths. A cancel or a failed
 * save in the first pass returns before anything has been committed.
 */
#include "reports/core/ImageExporter.h"

#include "reports/core/ExportTarget.h"
#include "reports/core/PagePainter.h"
#include "reports/core/Units.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

namespace zreport {

QString ImageExporter::pageFile(const QString& path, int page, int pageCount)
{
    if (pageCount <= 1)
        return path;
    // For "out/list.v2.bmp", page 0 of 3 gives "out/list.v2_1.bmp": completeBaseName keeps all but
    // the last suffix.
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') + QString::number(page + 1) +
           suffix;
}

QImage ImageExporter::renderPage(const PreparedReport& report, int page) const
{
    const QSizeF mm = report.pages[std::size_t(page)].setup.sizeMm();
    const double dpi = settings_.resolutionDpi;
    QImage image(int(std::lround(units::mmToPixels(mm.width(), dpi))),
                 int(std::lround(units::mmToPixels(mm.height(), dpi))), QImage::Format_RGB32);
    // Dots per metre, so 96 dpi becomes 3780. It must be set before the painter draws, because
    // PagePainter takes its scale from the device's logical resolution.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter().paintPage(report, page, painter);
    return image;
}

ExportResult ImageExporter::write(const PreparedReport& report, const QString& path, ExportProgress& progress) const
{
    if (report.isEmpty())
        return ExportResult::failure(QStringLiteral("El reporte no tiene páginas."));
    // The pictures wait beside their names and appear together at the end.
    std::vector<std::unique_ptr<ExportTarget>> targets;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (!progress.step(i + 1, report.pageCount()))
            return ExportResult::cancel();
        // The target must outlive this loop, as its commit comes only after the last page has been
        // rendered.
        auto target = std::make_unique<ExportTarget>(pageFile(path, i, report.pageCount()));
        if (target->tempPath().isEmpty() ||
            !renderPage(report, i).save(target->tempPath(), settings_.format.constData()))
            return ExportResult::failure(ExportTarget::cannotWrite(target->path()));
        targets.push_back(std::move(target));
    }
    ExportResult result{true, {}, {}};
    for (const auto& target : targets) {
        if (!target->commit())
            return ExportResult::failure(ExportTarget::cannotWrite(target->path()));
        result.files << QFileInfo(target->path()).absoluteFilePath();
    }
    return result;
}

} // namespace zreport
