#pragma once
// The preview window of prepared pages: page navigation, zoom (steps,
// page width, whole page, Ctrl+wheel), find, outline and thumbnails, print
// through the print dialog, page setup, export to the formats offered, and
// the pages saved to a file and loaded back. Every command has a shortcut
// that its tooltip names. Modeless; closing it only hides it, its owner
// decides when it goes.
#include "reports/core/ExportProgress.h"
#include "reports/core/PageSearch.h"
#include "reports/core/PreparedPage.h"
#include "reports/core/PreviewOptions.h"

#include <QMainWindow>
#include <QPageLayout>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QPrinter;
class QToolBar;

namespace zreport {

class Exporter;
class FindBar;
class OutlinePanel;
class PageView;
class Thumbnails;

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
    // With `progress`, a cancel stops and aborts the print job.
    void printOn(QPrinter& printer, ExportProgress* progress = nullptr) const;
    // The export command's work once the file is chosen; false and a
    // message when it fails.
    bool exportTo(const Exporter& exporter, const QString& path);
    // The save and open commands' work once the file is chosen; false and
    // a message when the file cannot be written or is refused (the pages
    // shown stay).
    bool savePages(const QString& path);
    bool loadPages(const QString& path);

    // The edit command opens a designer on the report the pages come
    // from; whoever shows the pages gives it (without one it is hidden).
    void setEditHandler(std::function<void()> handler);

    // The find bar's state: hits of its text and the one shown (-1: none).
    int hitCount() const { return int(hits_.size()); }
    int currentHit() const { return currentHit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolBar();
    void buildPanels();
    void print();
    void pageSetup();
    void exportWith(const Exporter* exporter);
    void saveWithDialog();
    void loadWithDialog();
    void updatePageControls();
    void applyZoomMode();
    void applyZoom(double factor);
    void buildZoomBox(QToolBar* bar);
    void zoomToTypedPercent();

    void openFind();
    void searchFor(const QString& text);
    void findStep(bool forward);
    void showHit(int index);
    void updateHighlights();
    void showOutlineEntry(int page, double topMm);

    PreparedReport report_;
    QString title_;
    PreviewOptions options_;
    PreviewOptions::Zoom zoomMode_ = PreviewOptions::Zoom::Percent;
    QPageLayout printLayout_;
    bool printLayoutChosen_ = false;
    QScrollArea* scroll_;
    PageView* view_;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    FindBar* findBar_ = nullptr;
    OutlinePanel* outline_ = nullptr;
    Thumbnails* thumbnails_ = nullptr;

    std::function<void()> edit_;
    QAction* editAction_ = nullptr;
    QString needle_;
    std::vector<SearchHit> hits_; // in reading order
    int currentHit_ = -1;
};

} // namespace zreport
