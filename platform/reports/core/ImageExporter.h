#pragma once
// One picture per page (BMP by default) at a chosen resolution, white
// background. A one-page report goes to the path itself; with more pages
// the page number joins the name: listado_1.bmp, listado_2.bmp ...
#include "reports/core/Exporter.h"

#include <QByteArray>

namespace zreport {

class ImageExporter final : public Exporter {
public:
    struct Settings {
        int resolutionDpi = 96;
        QByteArray format = "BMP";
    };

    ImageExporter() = default;
    explicit ImageExporter(Settings settings)
        : settings_(std::move(settings))
    {}

    const Settings& settings() const { return settings_; }

    QString title() const override { return QStringLiteral("Imagen BMP por página"); }
    QString fileFilter() const override { return QStringLiteral("Imagen BMP (*.bmp)"); }
    QString defaultSuffix() const override { return QStringLiteral("bmp"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
    // The file of page `page` (0-based) of a report of `pageCount` pages.
    static QString pageFile(const QString& path, int page, int pageCount);
    // The picture of one page.
    QImage renderPage(const PreparedReport& report, int page) const;

private:
    Settings settings_;
};

} // namespace zreport
