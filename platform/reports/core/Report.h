#pragma once
// A report component: its definition, how its preview opens, and the pages
// of its last preparation. Preparing discards the pages prepared before.
// It owns no window: the view (ZReportView) is given its prepared pages.
#include "reports/core/Exporter.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/PrepareProgress.h"
#include "reports/core/PreparedPage.h"
#include "reports/core/PreviewOptions.h"
#include "reports/core/ReportDefinition.h"

#include <QObject>

namespace zreport {

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr, const QString& name = QString());
    ~Report() override;

    ReportDefinition& definition() { return definition_; }
    const ReportDefinition& definition() const { return definition_; }
    PreviewOptions& previewOptions() { return previewOptions_; }
    const PreviewOptions& previewOptions() const { return previewOptions_; }

    // The pages prepared before go first. With `progress`, a cancel leaves
    // no pages at all (progress->cancelled() tells it), never a part.
    const PreparedReport& prepareReport(PrepareProgress* progress = nullptr);
    const PreparedReport& preparedReport() const { return prepared_; }

    ExportResult exportTo(const Exporter& exporter, const QString& path) const;
    // Prepares afresh straight into a PDF, each page written as it is
    // made and then dropped, the outline as its bookmarks; the pages of
    // the last preparation stay.
    ExportResult prepareToPdf(const PdfExporter& exporter, const QString& path) const;

private:
    ReportDefinition definition_;
    PreviewOptions previewOptions_;
    PreparedReport prepared_;
};

} // namespace zreport
