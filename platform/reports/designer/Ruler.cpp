/*
 * Paints a fixed-thickness strip with centimetre ticks, numbers and a highlighted stretch.
 * setScale and setMark store their values and request a repaint; paintEvent derives everything
 * from them, placing a millimetre position at origin_ + mm * pixelsPerMm_. One drawing routine
 * serves both orientations by swapping the axes.
 */
#include "reports/designer/Ruler.h"

#include <QPainter>
#include <cmath>

namespace zreport {

namespace {
constexpr int kThickness = 22;
}

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      orientation_(orientation)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("ReglaHorizontal") : QStringLiteral("ReglaVertical"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

QSize Ruler::sizeHint() const
{
    return orientation_ == Qt::Horizontal ? QSize(200, kThickness) : QSize(kThickness, 200);
}

// paintEvent divides by pixelsPerMm, so it has to be greater than zero.
void Ruler::setScale(double originPx, double pixelsPerMm)
{
    origin_ = originPx;
    pixelsPerMm_ = pixelsPerMm;
    update();
}

// A mark whose end does not exceed its start is not drawn, so equal values remove it.
void Ruler::setMark(double fromMm, double toMm)
{
    markFrom_ = fromMm;
    markTo_ = toMm;
    update();
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf4, 0xf5, 0xf7));
    const bool horizontal = orientation_ == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const auto along = [&](double px, double from, double to) {
        return horizontal ? QLineF(px, from, px, to) : QLineF(from, px, to, px);
    };
    // Painted before the ticks, so that they stay visible on top of it.
    if (markTo_ > markFrom_) {
        const double a = origin_ + markFrom_ * pixelsPerMm_, b = origin_ + markTo_ * pixelsPerMm_;
        p.fillRect(horizontal ? QRectF(a, 0, b - a, kThickness) : QRectF(0, a, kThickness, b - a),
                   QColor(0xc9, 0xdc, 0xf2));
    }
    p.setPen(QColor(0x55, 0x5d, 0x68));
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    // The range of whole millimetres that covers the widget, rounded outwards. With the origin at
    // 50 px, 4 px per mm and a length of 400 px it runs from -13 to 88.
    const int first = int(std::floor(-origin_ / pixelsPerMm_));
    const int last = int(std::ceil((length - origin_) / pixelsPerMm_));
    // Below 3 px per millimetre the single ticks would run together, so only those at 5 and 10 mm
    // remain.
    const bool millimetres = pixelsPerMm_ >= 3.0;
    for (int mm = first; mm <= last; ++mm) {
        const double px = origin_ + mm * pixelsPerMm_;
        if (mm % 10 == 0) {
            p.drawLine(along(px, kThickness - 10, kThickness));
            const QString label = QString::number(std::abs(mm / 10)); // the margin counts outwards
            if (horizontal)
                p.drawText(QPointF(px + 2, 10), label);
            else
                p.drawText(QRectF(1, px + 1, kThickness - 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
        } else if (mm % 5 == 0) {
            p.drawLine(along(px, kThickness - 6, kThickness));
        } else if (millimetres) {
            p.drawLine(along(px, kThickness - 3, kThickness));
        }
    }
    p.setPen(QColor(0xb4, 0xb9, 0xc1));
    p.drawLine(horizontal ? QLineF(0, kThickness - 0.5, width(), kThickness - 0.5)
                          : QLineF(kThickness - 0.5, 0, kThickness - 0.5, height()));
}

} // namespace zreport
