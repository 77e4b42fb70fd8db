/*
 * Builds button icons by painting vector shapes into pixmaps. glyphIcon() calls render() twice,
 * once with the ink chosen by inkOf() and once in grey, and render() prepares a scaled painter for
 * draw(), whose coordinates therefore do not depend on the icon size.
 */
#include "controls/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace zorvik {

namespace {

// Draws on a 16-unit square; the painter is scaled to the pixmap.
void draw(QPainter& p, Glyph g, const QColor& ink)
{
    const QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(ink);
    // x is the left edge in either direction. With x = 6 pointing left, the tip is at (6, 8) and
    // the upright side at x = 11.
    auto triangle = [&](double x, bool right) {
        const double w = 5;
        QPolygonF t;
        if (right)
            t << QPointF(x, 3) << QPointF(x + w, 8) << QPointF(x, 13);
        else
            t << QPointF(x + w, 3) << QPointF(x, 8) << QPointF(x + w, 13);
        p.drawPolygon(t);
    };
    switch (g) {
    case Glyph::First:
        p.drawLine(QPointF(4, 3), QPointF(4, 13));
        triangle(6, false);
        break;
    case Glyph::Prior:
        triangle(5.5, false);
        break;
    case Glyph::Next:
        triangle(5.5, true);
        break;
    case Glyph::Last:
        triangle(5, true);
        // The triangle spans 5 to 10, which leaves a gap before the bar at 12.
        p.drawLine(QPointF(12, 3), QPointF(12, 13));
        break;
    case Glyph::Insert:
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::Delete:
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::Edit: {
        QPolygonF up;
        up << QPointF(3, 11) << QPointF(8, 4) << QPointF(13, 11);
        p.drawPolygon(up);
        break;
    }
    case Glyph::Post:
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
        break;
    case Glyph::Cancel:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Glyph::Refresh: {
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 90 and sweeping 270 ends at 0, so the upper right quarter stays open for the arrowhead
        // at the top.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{QPointF(8, 1), QPointF(11, 3), QPointF(8, 5)});
        break;
    }
    case Glyph::Lookup:
        // Without this the ink brush set at the start would fill the lens.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        // The ring has its centre at 6.5 and radius 4, so the handle starts just outside it.
        p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
        break;
    case Glyph::Notes: {
        p.setBrush(Qt::NoBrush);
        QPainterPath page;
        page.moveTo(3.5, 2);
        page.lineTo(10, 2);
        // Cuts the top right corner like a folded page.
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14);
        page.lineTo(3.5, 14);
        page.closeSubpath();
        p.drawPath(page);
        // Changed after the outline is drawn, so only the text lines are thinner.
        p.setPen(QPen(ink, 1));
        for (double y : {6.0, 8.5, 11.0})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    }
    case Glyph::Query: {
        QPolygonF funnel;
        funnel << QPointF(2, 3) << QPointF(14, 3) << QPointF(9.5, 8.5) << QPointF(9.5, 13) << QPointF(6.5, 14)
               << QPointF(6.5, 8.5);
        p.drawPolygon(funnel);
        break;
    }
    }
}

QPixmap render(Glyph g, int size, const QColor& ink)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so it must be cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 2 and the centre (8, 8) lands on pixel (16, 16).
    p.scale(size / 16.0, size / 16.0);
    draw(p, g, ink);
    return pm;
}

// Green for adding and confirming, red for removing and cancelling, blue for lookups, queries and
// notes, and dark grey for the rest.
QColor inkOf(Glyph g)
{
    switch (g) {
    case Glyph::Insert:
    case Glyph::Post:
        return QColor(0x1E, 0x7B, 0x34);
    case Glyph::Delete:
    case Glyph::Cancel:
        return QColor(0xB0, 0x23, 0x1E);
    case Glyph::Lookup:
    case Glyph::Query:
    case Glyph::Notes:
        return QColor(0x1F, 0x4E, 0x8C);
    default:
        return QColor(0x30, 0x30, 0x30);
    }
}

} // namespace

QIcon glyphIcon(Glyph g, int size)
{
    QIcon icon;
    icon.addPixmap(render(g, size, inkOf(g)), QIcon::Normal);
    // An explicit disabled image keeps Qt from deriving one from the normal image.
    icon.addPixmap(render(g, size, QColor(0xA8, 0xA8, 0xA8)), QIcon::Disabled);
    return icon;
}

} // namespace zorvik
