#pragma once
// PDF through QPdfWriter, fonts embedded, one PDF page per prepared page
// with the page's own paper (Letter named as such).
#include "reports/core/Exporter.h"

namespace zreport {

class PdfExporter final : public Exporter {
public:
    struct Settings {
        int resolutionDpi = 1200;
        QString title;
        QString creator = QStringLiteral("Zorvik");
    };

    PdfExporter() = default;
    explicit PdfExporter(Settings settings)
        : settings_(std::move(settings))
    {}

    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }

    QString title() const override { return QStringLiteral("Archivo PDF"); }
    QString fileFilter() const override { return QStringLiteral("Archivo PDF (*.pdf)"); }
    QString defaultSuffix() const override { return QStringLiteral("pdf"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
private:
    Settings settings_;
};

} // namespace zreport
