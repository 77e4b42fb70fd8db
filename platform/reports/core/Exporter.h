#pragma once
// An export format of prepared pages (PDF, images, RTF, text, HTML, CSV).
#include "PreparedPage.h"

#include <QString>
#include <QStringList>

namespace zreport {

struct ExportResult {
    bool ok = false;
    QString error;     // why it failed, for the user
    QStringList files; // every file written

    static ExportResult failure(const QString& why) { return ExportResult{false, why, {}}; }
};

class Exporter {
public:
    virtual ~Exporter() = default;
    // Shown in the preview's export menu and file dialog.
    virtual QString title() const = 0;
    virtual QString fileFilter() const = 0;
    virtual QString defaultSuffix() const = 0;
    virtual ExportResult exportReport(const PreparedReport& report, const QString& path) const = 0;
};

} // namespace zreport
