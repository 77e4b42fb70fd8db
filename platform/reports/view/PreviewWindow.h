#pragma once
// The preview window of prepared pages: page navigation, zoom, print
// through the print dialog, page setup, and export to the formats offered.
// Modeless; closing it only hides it, its owner decides when it goes.
#include "PreparedPage.h"
#include "PreviewOptions.h"

#include <QMainWindow>
#include <QPageLayout>

class QLabel;
class QScrollArea;
class QSpinBox;
class QPrinter;

namespace zreport {

class Exporter;
class PageView;

class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void setReport(PreparedReport report, const QString& title);
    void setOptions(const PreviewOptions& options);
    const PreparedReport& report() const { return report_; }

    int currentPage() const; // 0-based
    void showPage(int page);
    double zoom() const;
    void setZoom(double factor);
    void fitPageWidth();
    void fitWholePage();

    // Paints every page on `printer` (also what the print command does
    // after its dialog).
    void printOn(QPrinter& printer) const;
    // The export command's work once the file is chosen; false and a
    // message when it fails.
    bool exportTo(const Exporter& exporter, const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void print();
    void pageSetup();
    void exportWith(const Exporter* exporter);
    void updatePageControls();
    void applyZoomMode();

    PreparedReport report_;
    PreviewOptions options_;
    QPageLayout printLayout_;
    bool printLayoutChosen_ = false;
    QScrollArea* scroll_;
    PageView* view_;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
};

} // namespace zreport
