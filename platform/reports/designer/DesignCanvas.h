#pragma once
// The design sheet: the page with its margins, the bands one under the
// other with their captions, a grid of 0.1 cm and the objects where they
// print. The mouse selects, moves and resizes objects (snapped to the grid)
// and drags a band's lower edge; the arrow keys move the selected object by
// 0.1 cm, with Shift they resize it, Supr deletes it.
#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace zreport {

class DesignDocument;

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignDocument& document, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    void setZoom(double factor);
    double pixelsPerMm() const;
    // The zoom at which the sheet is `width` pixels wide, grey border included.
    double zoomForWidth(int width) const;
    // A point of the sheet in millimetres, in this widget's pixels, and back.
    QPointF toWidget(const QPointF& mm) const;
    QPointF toMm(const QPointF& px) const;

    // Moves or resizes the selected object by `dx`, `dy` millimetres, as
    // the arrow keys do (one step each).
    void nudge(double dxMm, double dyMm, bool resize);

    QSize sizeHint() const override;

signals:
    // The sheet changed size or scale: the rulers follow.
    void geometryChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    // Handles of the selected object's box: 0..7 clockwise from top left.
    int handleAt(const QPointF& px) const;
    QRectF handleRect(const QRectF& boxPx, int handle) const;
    void updateSize();
    QRectF toWidget(const QRectF& mm) const;

    DesignDocument& document_;
    double zoom_ = 1.0;
    Drag drag_ = Drag::None;
    int handle_ = -1;
    QPointF pressMm_;
    QRectF startRect_; // of the object dragged, band-relative
    double startHeight_ = 0.0;
    QString dragBand_;
    int dragCount_ = 0; // each drag one undo step
};

} // namespace zreport
