#pragma once
// The preview's page: paints one prepared page at the chosen zoom.
#include <QWidget>

namespace zreport {

struct PreparedReport;

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    int page() const { return page_; }
    void setPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double factor);
    // Zoom that makes the page `width` pixels wide / fit in `size`.
    double zoomForWidth(int width) const;
    double zoomForSize(const QSize& size) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF pageSizePixels() const; // at zoom 1
    const PreparedReport* report_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
};

} // namespace zreport
