/*
 * Draws prepared pages with a QPainter, whatever device it is open on. paint() takes the scale
 * from the device's logical resolution and draws the items in their stored order, so later ones
 * cover earlier ones. Positions are kept in millimetres and converted only here, which lets the
 * same page go to screen, printer or image.
 */
#include "reports/core/PagePainter.h"

#include "reports/core/Units.h"

#include <QPaintDevice>
#include <QPainter>

namespace zreport {

namespace {

// Horizontal and vertical resolution are kept apart because a device may have different ones.
struct Scale {
    double dpiX, dpiY;
    QRectF rect(const QRectF& mm) const
    {
        return QRectF(units::mmToPixels(mm.left(), dpiX), units::mmToPixels(mm.top(), dpiY),
                      units::mmToPixels(mm.width(), dpiX), units::mmToPixels(mm.height(), dpiY));
    }
};

void paintText(QPainter& p, const Scale& s, const TextLayout& layout, const PreparedItem& item)
{
    if (item.lines.isEmpty())
        return;
    p.setPen(item.font.color);
    // The lines as preparation broke them, drawn as they were measured.
    layout.draw(p, s.dpiX, s.dpiY, item.rectMm, item.font, item.lines, item.alignment);
}

void paintPicture(QPainter& p, const Scale& s, const PreparedItem& item)
{
    if (item.image.isNull())
        return;
    const QRectF frame = s.rect(item.rectMm);
    // The picture's own size on this device, from its resolution (96 dpi
    // when it names none); scaled down only when the frame is smaller.
    const double imageDpiX = item.image.dotsPerMeterX() > 0 ? item.image.dotsPerMeterX() * 0.0254 : 96.0;
    const double imageDpiY = item.image.dotsPerMeterY() > 0 ? item.image.dotsPerMeterY() * 0.0254 : 96.0;
    // An image 100 pixels wide at 96 dpi covers 200 pixels on a 192 dpi device.
    QSizeF size(item.image.width() * s.dpiX / imageDpiX, item.image.height() * s.dpiY / imageDpiY);
    // A size of 200 x 100 in a 100 x 100 frame becomes 100 x 50; a picture that fits is not
    // enlarged. Either way it is centred in the frame.
    if (size.width() > frame.width() || size.height() > frame.height())
        size.scale(frame.size(), Qt::KeepAspectRatio);
    QRectF target(frame.topLeft(), size);
    target.moveCenter(frame.center());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, item.image);
    p.restore();
}

void paintLine(QPainter& p, const Scale& s, const PreparedItem& item)
{
    const QRectF r = s.rect(item.rectMm);
    p.save();
    QPen pen(item.lineColor);
    pen.setWidthF(units::pointsToPixels(item.lineWidthPt, s.dpiY));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // The line is the diagonal of its rectangle: zero height gives a horizontal line, zero width a
    // vertical one.
    p.drawLine(r.topLeft(), r.bottomRight());
    p.restore();
}

} // namespace

void PagePainter::paint(const PreparedPage& page, QPainter& painter) const
{
    // A painter that is not active has no device, and so no resolution to scale by.
    if (!painter.device())
        return;
    const Scale s{double(painter.device()->logicalDpiX()), double(painter.device()->logicalDpiY())};
    for (const PreparedItem& item : page.items) {
        switch (item.kind) {
        case ObjectKind::Text:
            paintText(painter, s, textLayout_, item);
            break;
        case ObjectKind::Picture:
            paintPicture(painter, s, item);
            break;
        case ObjectKind::Line:
            paintLine(painter, s, item);
            break;
        }
    }
}

void PagePainter::paintPage(const PreparedReport& report, int page, QPainter& painter) const
{
    // A page number outside the report draws nothing.
    if (page >= 0 && page < report.pageCount())
        paint(report.pages[std::size_t(page)], painter);
}

} // namespace zreport
