#pragma once
// CSV: one line per text row, the row's texts as fields, quoted when they
// hold the separator, a quote or a line break.
#include "Exporter.h"

namespace zreport {

class CsvExporter final : public Exporter {
public:
    explicit CsvExporter(QChar separator = QLatin1Char(',')) : separator_(separator) {}

    QString title() const override { return QStringLiteral("Valores separados por comas"); }
    QString fileFilter() const override { return QStringLiteral("CSV (*.csv)"); }
    QString defaultSuffix() const override { return QStringLiteral("csv"); }
    ExportResult exportReport(const PreparedReport& report, const QString& path) const override;
    QString csv(const PreparedReport& report) const;

private:
    QChar separator_;
};

} // namespace zreport
