#pragma once
// RTF that word processors open: each page is a section of the page's size
// with no margins; every text item becomes an absolutely positioned frame
// holding its text run, pictures are embedded as PNG, lines become frames
// with a bottom border. Positions are those of the prepared page, rounded
// to twips.
#include "reports/core/Exporter.h"

#include <QByteArray>

namespace zreport {

class RtfExporter final : public Exporter {
public:
    QString title() const override { return QStringLiteral("Documento RTF"); }
    QString fileFilter() const override { return QStringLiteral("Documento RTF (*.rtf)"); }
    QString defaultSuffix() const override { return QStringLiteral("rtf"); }

protected:
    ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const override;

public:
    // The whole document.
    // Stops with an empty document when `progress` is cancelled.
    QByteArray document(const PreparedReport& report, ExportProgress* progress = nullptr) const;
    // `text` with RTF's special characters escaped and every character
    // beyond ASCII written as \uN?.
    static QByteArray escape(const QString& text);
};

} // namespace zreport
