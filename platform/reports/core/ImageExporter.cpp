#include "ImageExporter.h"

#include "PagePainter.h"
#include "Units.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace zreport {

QString ImageExporter::pageFile(const QString& path, int page, int pageCount)
{
    if (pageCount <= 1)
        return path;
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

ExportResult ImageExporter::exportReport(const PreparedReport& report, const QString& path) const
{
    if (report.isEmpty())
        return ExportResult::failure(QStringLiteral("El reporte no tiene páginas."));
    ExportResult result{true, {}, {}};
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString file = pageFile(path, i, report.pageCount());
        if (!renderPage(report, i).save(file, settings_.format.constData()))
            return ExportResult::failure(QStringLiteral("No se puede escribir el archivo %1.").arg(file));
        result.files << QFileInfo(file).absoluteFilePath();
    }
    return result;
}

} // namespace zreport
