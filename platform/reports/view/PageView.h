#pragma once
// The preview's page: paints one prepared page at the chosen zoom, with
// the find bar's hits on it marked. Ctrl+wheel asks for a zoom step.
#include <QRectF>
#include <QWidget>
#include <vector>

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

    // Hits to mark on the page shown, in millimetres; `current` (an index
    // into them, or -1) is the one the find bar stands on.
    void setHighlights(std::vector<QRectF> rectsMm, int current);
    // A point of the page in millimetres, in this widget's pixels.
    QPointF toWidget(const QPointF& mm) const;

    QSize sizeHint() const override;

signals:
    // +1 one step larger, -1 one step smaller.
    void zoomStepRequested(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSizeF pageSizePixels() const; // at zoom 1
    const PreparedReport* report_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
    std::vector<QRectF> highlights_;
    int currentHighlight_ = -1;
};

} // namespace zreport
