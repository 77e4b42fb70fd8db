/*
 * Draws the layout being designed and turns mouse, keys and wheel into edits. The document owns
 * layout and selection; the canvas holds the zoom and the state of the current drag. A press picks
 * a handle, an object or a band and stores its starting geometry; later moves work out new
 * geometry from that start and hand it to document_.change(). The document's signals bring the
 * canvas back to the right size and repaint it. Geometry is in millimetres, converted by
 * toWidget() and toMm().
 */
#include "reports/designer/DesignCanvas.h"

#include "reports/core/FontSpec.h"
#include "reports/core/Units.h"
#include "reports/designer/DesignDocument.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QWheelEvent>
#include <cmath>

namespace zreport {

namespace {

constexpr double kGridMm = 1.0;    // 0.1 cm
constexpr double kSheetGapPx = 12; // grey around the sheet
constexpr double kHandlePx = 7;
constexpr double kMinSizeMm = 1.0;

// Rounds to the nearest grid step: 12.4 becomes 12 and 12.6 becomes 13.
double snap(double mm)
{
    return std::round(mm / kGridMm) * kGridMm;
}

QString bandCaption(const QLocale& locale, const QString& name, double heightMm)
{
    return QStringLiteral("%1  (%2 cm)").arg(name, locale.toString(heightMm / 10.0, 'f', 2));
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument& document, QWidget* parent)
    : QWidget(parent),
      document_(document)
{
    setObjectName(QStringLiteral("LienzoDiseno"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a handle.
    setMouseTracking(true);
    // Qt then leaves the background unpainted, so paintEvent() must fill the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&document_, &DesignDocument::changed, this, [this] {
        updateSize();
        update();
    });
    // A new selection does not alter the sheet's size, so a repaint is enough.
    connect(&document_, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    updateSize();
}

double DesignCanvas::pixelsPerMm() const
{
    // At zoom 1 and 96 dpi, one millimetre is 96 / 25.4 = 3.78 pixels.
    return zoom_ * logicalDpiX() / units::kMmPerInch;
}

double DesignCanvas::zoomForWidth(int width) const
{
    // The sheet's width at zoom 1. A 210 mm sheet at 96 dpi is 793.7 pixels, so a width of 818
    // less the two gaps of 12 gives a zoom of about 1. The result is not limited here; setZoom()
    // does that.
    const double sheetPx = document_.sheetSizeMm().width() * logicalDpiX() / units::kMmPerInch;
    return sheetPx > 0 ? (width - 2 * kSheetGapPx) / sheetPx : zoom_;
}

void DesignCanvas::setZoom(double factor)
{
    zoom_ = std::clamp(factor, 0.25, 4.0);
    updateSize();
    update();
}

QPointF DesignCanvas::toWidget(const QPointF& mm) const
{
    return QPointF(kSheetGapPx + mm.x() * pixelsPerMm(), kSheetGapPx + mm.y() * pixelsPerMm());
}

QRectF DesignCanvas::toWidget(const QRectF& mm) const
{
    return QRectF(toWidget(mm.topLeft()), toWidget(mm.bottomRight()));
}

// The inverse of toWidget(); points in the gap left of or above the sheet come out negative.
QPointF DesignCanvas::toMm(const QPointF& px) const
{
    return QPointF((px.x() - kSheetGapPx) / pixelsPerMm(), (px.y() - kSheetGapPx) / pixelsPerMm());
}

QSize DesignCanvas::sizeHint() const
{
    const QSizeF mm = document_.sheetSizeMm();
    return QSize(int(mm.width() * pixelsPerMm() + 2 * kSheetGapPx), int(mm.height() * pixelsPerMm() + 2 * kSheetGapPx));
}

void DesignCanvas::updateSize()
{
    const QSize size = sizeHint();
    if (size != this->size()) {
        setFixedSize(size);
    }
    // Sent even when the size stays the same, so listeners also hear of layout changes that leave
    // the sheet's size alone.
    emit geometryChanged();
}

void DesignCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(0x8a, 0x8f, 0x96));
    const ReportDefinition& d = document_.definition();
    const QSizeF sheetMm = document_.sheetSizeMm();
    const QRectF sheet = toWidget(QRectF(QPointF(0, 0), sheetMm));
    // The shadow goes first: the white sheet covers all of it but the strip at the right and
    // bottom.
    p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);

    const double ppm = pixelsPerMm();
    const QRectF printable = d.page.printableRectMm();
    for (const BandLayout& b : document_.layout().bands) {
        const QRectF bandMm = document_.bandRectMm(b.name);
        const QRectF band = toWidget(bandMm);
        // The caption strip lies above the band's own rectangle and takes no part of its height.
        const QRectF caption = toWidget(QRectF(printable.left(), bandMm.top() - DesignDocument::kCaptionMm,
                                               printable.width(), DesignDocument::kCaptionMm));
        // A band is highlighted only when it is selected itself, not when one of its objects is.
        const bool selectedBand = document_.selectedBand() == b.name && document_.selectedObject().isEmpty();
        p.fillRect(caption, selectedBand ? QColor(0xb9, 0xd3, 0xf0) : QColor(0xe3, 0xe8, 0xef));
        p.setPen(QColor(0x3c, 0x4a, 0x5c));
        QFont captionFont = font();
        // The floor keeps captions legible: at zoom 0.25 the size would be under 2 points, and 6
        // is used.
        captionFont.setPointSizeF(std::max(6.0, 7.5 * zoom_));
        p.setFont(captionFont);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   bandCaption(locale(), b.name, b.heightMm));

        // The grid: a dot every 0.1 cm, a line every centimetre, when they
        // are far enough apart to be seen.
        p.save();
        p.setClipRect(band);
        // At 96 dpi the dots are 3.78 pixels apart at zoom 1 and are drawn; at zoom 0.5 they would
        // be 1.89 apart and are left out.
        if (ppm * kGridMm >= 3.0) {
            p.setPen(QPen(QColor(0xc8, 0xcd, 0xd4), 1));
            // The small allowance keeps the last row and column of dots when repeated adding has
            // drifted just past the edge.
            for (double y = bandMm.top(); y <= bandMm.bottom() + 0.001; y += kGridMm)
                for (double x = printable.left(); x <= printable.right() + 0.001; x += kGridMm)
                    p.drawPoint(toWidget(QPointF(x, y)));
        }
        p.setPen(QPen(QColor(0xe0, 0xe4, 0xea), 1));
        // Centimetres are counted from the left of the printable area, not from the edge of the
        // paper.
        for (double x = printable.left(); x <= printable.right() + 0.001; x += 10.0)
            p.drawLine(toWidget(QPointF(x, bandMm.top())), toWidget(QPointF(x, bandMm.bottom())));
        for (double y = bandMm.top(); y <= bandMm.bottom() + 0.001; y += 10.0)
            p.drawLine(toWidget(QPointF(printable.left(), y)), toWidget(QPointF(printable.right(), y)));
        p.restore();
        p.setPen(QPen(QColor(0x7a, 0x86, 0x96), 1, Qt::DashLine));
        p.drawLine(band.bottomLeft(), band.bottomRight());

        for (const ReportObject& o : b.objects) {
            const QRectF r = toWidget(document_.objectRectMm(b.name, o));
            // Pen, font and clip set for one object are undone by the restore below, so they do
            // not reach the next.
            p.save();
            switch (o.kind) {
            case ObjectKind::Text: {
                p.setPen(QPen(QColor(0xb0, 0xb8, 0xc4), 1, Qt::DotLine));
                p.drawRect(r);
                QFont f = o.font.toFont();
                // Point sizes know nothing of the zoom, so it is applied here to keep text in
                // proportion to its box.
                f.setPointSizeF(o.font.pointSize * zoom_);
                p.setFont(f);
                // Hidden objects are still drawn, in grey, so that they can be seen and picked in
                // the designer.
                p.setPen(o.visible ? o.font.color : QColor(0xa0, 0xa0, 0xa0));
                QTextOption option(o.alignment);
                option.setWrapMode(o.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
                p.setClipRect(r.adjusted(-1, -1, 1, 1));
                // An object without text shows its name in brackets, or there would be only an
                // empty box.
                p.drawText(r, o.text.isEmpty() ? QStringLiteral("(%1)").arg(o.name) : o.text, option);
                break;
            }
            case ObjectKind::Picture:
                // A picture with no image of its own gets a placeholder naming the dataset and
                // field it comes from.
                if (!o.image.isNull()) {
                    p.drawImage(r, o.image);
                } else {
                    p.fillRect(r, QColor(0xee, 0xf1, 0xf5));
                    p.setPen(QPen(QColor(0x90, 0x9a, 0xa8), 1, Qt::DashLine));
                    p.drawRect(r);
                    QFont f = font();
                    f.setPointSizeF(std::max(5.0, 7.0 * zoom_));
                    p.setFont(f);
                    p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                               QStringLiteral("Imagen\n%1.%2").arg(o.pictureDataSet, o.pictureField));
                }
                break;
            case ObjectKind::Line: {
                QPen pen(o.lineColor);
                // Never thinner than a pixel: half a point at 96 dpi and zoom 1 is 0.67, drawn as
                // 1.
                pen.setWidthF(std::max(1.0, units::pointsToPixels(o.lineWidthPt, logicalDpiY()) * zoom_));
                p.setPen(pen);
                // A line object is the diagonal of its rectangle; zero height makes it horizontal,
                // zero width vertical.
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            }
            if (o.frame.sides) {
                QPen pen(o.frame.color);
                pen.setWidthF(std::max(1.0, units::pointsToPixels(o.frame.widthPt, logicalDpiY()) * zoom_));
                p.setPen(pen);
                // The clip of a text object is still set here and would cut off the outer part of
                // a thick frame.
                p.setClipping(false);
                if (o.frame.sides & Frame::Left)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (o.frame.sides & Frame::Top)
                    p.drawLine(r.topLeft(), r.topRight());
                if (o.frame.sides & Frame::Right)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (o.frame.sides & Frame::Bottom)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            p.restore();
        }
    }

    // Margins of the page.
    p.setPen(QPen(QColor(0x5b, 0x9b, 0xd5), 1, Qt::DashLine));
    // The bottom edge is measured from the height of the sheet shown on the canvas, not taken from
    // the printable rectangle.
    const double marginBottom = sheetMm.height() - d.page.marginsMm.bottom();
    p.drawRect(
        toWidget(QRectF(QPointF(printable.left(), d.page.marginsMm.top()), QPointF(printable.right(), marginBottom))));

    // Drawn after all bands, so later objects cannot cover the selection and its handles.
    if (const ReportObject* o = document_.object()) {
        const QRectF r = toWidget(document_.objectRectMm(document_.selectedBand(), *o));
        p.setPen(QPen(QColor(0x1f, 0x6f, 0xd1), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setBrush(QColor(0x1f, 0x6f, 0xd1));
        for (int h = 0; h < 8; ++h)
            p.drawRect(handleRect(r, h));
    }
}

// Handles are numbered clockwise from the top left: 0, 2, 4 and 6 are corners, 1 and 5 the middles
// of top and bottom, 3 and 7 those of right and left. The cursor shapes and the resizing in
// mouseMoveEvent() rely on this order.
QRectF DesignCanvas::handleRect(const QRectF& r, int handle) const
{
    const QPointF points[8] = {
        r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),   QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    QRectF h(0, 0, kHandlePx, kHandlePx);
    h.moveCenter(points[handle]);
    return h;
}

int DesignCanvas::handleAt(const QPointF& px) const
{
    const ReportObject* o = document_.object();
    if (!o)
        return -1;
    const QRectF r = toWidget(document_.objectRectMm(document_.selectedBand(), *o));
    // The area that reacts is 2 pixels wider on each side than the 7 drawn, 11 in all. Where
    // handles of a small object overlap, the lowest number wins.
    for (int h = 0; h < 8; ++h)
        if (handleRect(r, h).adjusted(-2, -2, 2, 2).contains(px))
            return h;
    return -1;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF px = event->position();
    const QPointF mm = toMm(px);
    pressMm_ = mm;
    ++dragCount_;
    // Handles come before objects: they reach outside their object and may lie over another one.
    if (const int h = handleAt(px); h >= 0) {
        drag_ = Drag::Resize;
        handle_ = h;
        // The stored rectangle, not the one objectRectMm() places on the sheet; a drag only adds a
        // distance to it, so the band's position does not matter.
        startRect_ = document_.object()->rectMm;
        return;
    }
    const double tolerance = 1.2; // mm around a line
    // The topmost object under the pointer: the last drawn.
    for (auto b = document_.layout().bands.rbegin(); b != document_.layout().bands.rend(); ++b) {
        for (auto o = b->objects.rbegin(); o != b->objects.rend(); ++o) {
            QRectF r = document_.objectRectMm(b->name, *o).normalized();
            // A horizontal or vertical line has an empty rectangle, which contains no point; the
            // widening makes a strip 2.4 mm across to click on.
            if (o->kind == ObjectKind::Line)
                r.adjust(-tolerance, -tolerance, tolerance, tolerance);
            if (r.contains(mm)) {
                document_.select(b->name, o->name);
                drag_ = Drag::Move;
                startRect_ = o->rectMm;
                return;
            }
        }
    }
    // Bands are tried only when no object was hit, so an object lying on a band's lower edge can
    // still be picked.
    for (const BandLayout& b : document_.layout().bands) {
        const QRectF r = document_.bandRectMm(b.name);
        // The distance is compared in pixels, so the edge is equally easy to grab at any zoom.
        if (std::abs(mm.y() - r.bottom()) * pixelsPerMm() <= 4 && mm.x() >= r.left() && mm.x() <= r.right()) {
            document_.select(b.name);
            drag_ = Drag::BandHeight;
            dragBand_ = b.name;
            startHeight_ = b.heightMm;
            return;
        }
        // The rectangle is extended upwards to take in the caption strip, so a click there selects
        // the band too.
        if (r.adjusted(0, -DesignDocument::kCaptionMm, 0, 0).contains(mm)) {
            document_.select(b.name);
            drag_ = Drag::None;
            return;
        }
    }
    // A press outside everything clears the selection.
    document_.select(QString());
    drag_ = Drag::None;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF px = event->position();
    // With no drag under way, a move only sets the cursor for the handle below it.
    if (drag_ == Drag::None) {
        const int h = handleAt(px);
        const bool diagonal = h == 0 || h == 4, antiDiagonal = h == 2 || h == 6;
        setCursor(h < 0              ? Qt::ArrowCursor
                  : diagonal         ? Qt::SizeFDiagCursor
                  : antiDiagonal     ? Qt::SizeBDiagCursor
                  : h == 1 || h == 5 ? Qt::SizeVerCursor
                                     : Qt::SizeHorCursor);
        return;
    }
    // Measured from the press, not from the last move. Steps of 0.3 mm snapped one by one would
    // each round back to nothing; together they reach the next grid line.
    const QPointF delta = toMm(px) - pressMm_;
    // All moves of one drag pass the same key, and the next drag a different one, as the count
    // goes up with each press and release.
    const QString key = QStringLiteral("arrastre%1").arg(dragCount_);
    if (drag_ == Drag::BandHeight) {
        // A band may shrink to nothing but not below: from 20 mm, a pull of 3.4 gives 23 and one
        // of -25 gives 0.
        const double height = std::max(0.0, snap(startHeight_ + delta.y()));
        document_.change(
            QStringLiteral("Cambiar el alto de la banda"),
            [&](ReportTemplate& t) { t.band(dragBand_)->heightMm = height; }, key);
        return;
    }
    const QString name = document_.selectedObject();
    QRectF r = startRect_;
    if (drag_ == Drag::Move) {
        // The position is snapped, not the distance: an object at 12.3 dragged by 0.4 lands on 13.
        // Its size is kept.
        r.moveTo(snap(r.left() + delta.x()), snap(r.top() + delta.y()));
    } else {
        const bool line = document_.object() && document_.object()->kind == ObjectKind::Line;
        // A line may have no width or height at all; other objects keep at least 1 mm, or there
        // would be nothing left to grab.
        const double minimum = line ? 0.0 : kMinSizeMm;
        // Which edges the handle moves.
        const bool left = handle_ == 0 || handle_ == 6 || handle_ == 7, right = handle_ >= 2 && handle_ <= 4;
        const bool top = handle_ <= 2, bottom = handle_ >= 4 && handle_ <= 6;
        // The opposite edge stays put and stops the moving one: with the right edge at 30, the
        // left goes no further than 29. The box can therefore not turn inside out.
        if (left)
            r.setLeft(std::min(snap(r.left() + delta.x()), r.right() - minimum));
        if (right)
            r.setRight(std::max(snap(r.right() + delta.x()), r.left() + minimum));
        if (top)
            r.setTop(std::min(snap(r.top() + delta.y()), r.bottom() - minimum));
        if (bottom)
            r.setBottom(std::max(snap(r.bottom() + delta.y()), r.top() + minimum));
    }
    // Compared with the object as it is now, not with the start, so dragging back to the starting
    // place still counts as a change while moves within one grid step do not.
    if (r == document_.object()->rectMm)
        return;
    document_.change(
        drag_ == Drag::Move ? QStringLiteral("Mover %1").arg(name)
                            : QStringLiteral("Cambiar el tamaño de %1").arg(name),
        [&](ReportTemplate& t) { t.object(name)->rectMm = r; }, key);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
    ++dragCount_;
}

void DesignCanvas::nudge(double dxMm, double dyMm, bool resize)
{
    const ReportObject* o = document_.object();
    if (!o)
        return;
    const QString name = o->name;
    QRectF r = o->rectMm;
    if (resize) {
        const double minimum = o->kind == ObjectKind::Line ? 0.0 : kMinSizeMm;
        // Only the right and bottom edges move; the size stops at the minimum.
        r.setWidth(std::max(minimum, r.width() + dxMm));
        r.setHeight(std::max(minimum, r.height() + dyMm));
    } else {
        r.translate(dxMm, dyMm);
    }
    // Shrinking an object already at its minimum changes nothing, so no edit is recorded.
    if (r == o->rectMm)
        return;
    document_.change(resize ? QStringLiteral("Cambiar el tamaño de %1").arg(name)
                            : QStringLiteral("Mover %1").arg(name),
                     [&](ReportTemplate& t) { t.object(name)->rectMm = r; });
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(-kGridMm, 0, resize);
        break;
    case Qt::Key_Right:
        nudge(kGridMm, 0, resize);
        break;
    case Qt::Key_Up:
        nudge(0, -kGridMm, resize);
        break;
    case Qt::Key_Down:
        nudge(0, kGridMm, resize);
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), leaving the base class to decide about keys the canvas does not
        // use.
        return;
    }
    event->accept();
}

void DesignCanvas::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The factors are inverses, 1.25 * 0.8 = 1, so a step in and a step out restore the zoom
        // unless a limit was reached.
        setZoom(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    // Without Ctrl the base class ignores the event, so it passes to the parent, which can scroll.
    QWidget::wheelEvent(event);
}

} // namespace zreport
