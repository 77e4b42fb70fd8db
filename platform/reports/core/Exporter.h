#pragma once
// An export format of prepared pages (PDF, images, RTF, text, HTML, CSV).
#include "reports/core/ExportProgress.h"
#include "reports/core/PreparedPage.h"

#include <QString>
#include <QStringList>

namespace zreport {

struct ExportResult {
    bool ok = false;
    QString error;     // why it failed, for the user
    QStringList files; // every file written
    bool cancelled = false;

    static ExportResult failure(const QString& why) { return ExportResult{false, why, {}}; }
    static ExportResult cancel() { return ExportResult{false, QStringLiteral("Exportación cancelada."), {}, true}; }
};

class Exporter {
public:
    virtual ~Exporter() = default;
    // Shown in the preview's export menu and file dialog.
    virtual QString title() const = 0;
    virtual QString fileFilter() const = 0;
    virtual QString defaultSuffix() const = 0;
    // Writes beside `path` and puts the file in place only when complete.
    ExportResult exportReport(const PreparedReport& report, const QString& path) const
    {
        ExportProgress quiet;
        return write(report, path, quiet);
    }
    ExportResult exportReport(const PreparedReport& report, const QString& path, ExportProgress& progress) const
    {
        return write(report, path, progress);
    }

protected:
    virtual ExportResult write(const PreparedReport& report, const QString& path, ExportProgress& progress) const = 0;
};

} // namespace zreport
