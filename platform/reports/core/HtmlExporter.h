#pragma once
// HTML on a single page, without links between pages: one table per
// report page, one table row per text row.
#include "reports/core/Exporter.h"

namespace zreport {

class HtmlExporter final : public Exporter {
public:
    struct Settings {
        QString linkFontFamily = QStringLiteral("Arial");
        int linkFontPointSize = 12;
    };

    HtmlExporter() = default;
    explicit HtmlExporter(Settings settings)
        : settings_(std::move(settings))
    {}

    QString title() const override { return QStringLiteral("Página HTML"); }
    QString fileFilter() const override { return QStringLiteral("Página HTML (*.html *.htm)"); }
    QString defaultSuffix() const override { return QStringLiteral("html"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
    // Stops with an empty text when `progress` is cancelled.
    QString html(const PreparedReport& report, ExportProgress* progress = nullptr) const;

private:
    Settings settings_;
};

} // namespace zreport
