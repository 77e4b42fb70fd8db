#pragma once
// CSV: one line per text row, the row's texts as fields, quoted when they
// hold the separator, a quote or a line break.
#include "reports/core/Exporter.h"

namespace zreport {

class CsvExporter final : public Exporter {
public:
    explicit CsvExporter(QChar separator = QLatin1Char(','))
        : separator_(separator)
    {}

    QString title() const override { return QStringLiteral("Valores separados por comas"); }
    QString fileFilter() const override { return QStringLiteral("CSV (*.csv)"); }
    QString defaultSuffix() const override { return QStringLiteral("csv"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
    // Stops with an empty text when `progress` is cancelled.
    QString csv(const PreparedReport& report, ExportProgress* progress = nullptr) const;

private:
    QChar separator_;
};

} // namespace zreport
