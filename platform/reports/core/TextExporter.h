#pragma once
// Plain text: each page's rows, cells placed at their column (2 mm per
// character), pages separated by a form feed. UTF-8.
#include "reports/core/Exporter.h"

namespace zreport {

class TextExporter final : public Exporter {
public:
    QString title() const override { return QStringLiteral("Texto"); }
    QString fileFilter() const override { return QStringLiteral("Texto (*.txt)"); }
    QString defaultSuffix() const override { return QStringLiteral("txt"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
    // Stops with an empty text when `progress` is cancelled.
    QString text(const PreparedReport& report, ExportProgress* progress = nullptr) const;
};

} // namespace zreport
