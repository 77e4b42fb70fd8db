#pragma once
// A report component: its definition, the pages of its last preparation
// and its preview window. Preparing discards the pages prepared before;
// the preview window stays until the user closes it and goes with the
// component.
#include "Exporter.h"
#include "PreparedPage.h"
#include "PreviewOptions.h"
#include "ReportDefinition.h"

#include <QObject>
#include <memory>

namespace zreport {

class PreviewWindow;

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr, const QString& name = QString());
    ~Report() override;

    ReportDefinition& definition() { return definition_; }
    const ReportDefinition& definition() const { return definition_; }
    PreviewOptions& previewOptions() { return previewOptions_; }

    const PreparedReport& prepareReport();
    const PreparedReport& preparedReport() const { return prepared_; }
    // Shows the pages last prepared in the preview window (modeless).
    void showPreparedReport();
    PreviewWindow* previewWindow() const { return preview_.get(); }

    ExportResult exportTo(const Exporter& exporter, const QString& path) const;

private:
    ReportDefinition definition_;
    PreviewOptions previewOptions_;
    PreparedReport prepared_;
    std::unique_ptr<PreviewWindow> preview_; // top-level, no parent
};

// Prepares `report` afresh and writes it as PDF (Letter and every other
// paper named explicitly).
ExportResult writePdf(Report& report, const QString& path);

} // namespace zreport
