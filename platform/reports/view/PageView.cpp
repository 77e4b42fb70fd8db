/*
 * Paints one page of a report on a dark background and lays the search marks over it. Positions go
 * from millimetres to pixels at the widget's logical resolution, then through the zoom, then past
 * the border; sizeHint(), paintEvent() and toWidget() must agree on this, or marks and scrolling
 * drift away from the page. The report is borrowed: its owner keeps it alive and calls setReport()
 * again when its pages change.
 */
#include "reports/view/PageView.h"

#include "reports/core/PagePainter.h"
#include "reports/core/PreparedPage.h"
#include "reports/core/Units.h"
#include "reports/view/ZoomSteps.h"

#include <QPainter>
#include <QWheelEvent>

namespace zreport {

namespace {
constexpr int kBorder = 12; // grey around the sheet
}

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
}

void PageView::setReport(const PreparedReport* report)
{
    report_ = report;
    // Back to the first page before sizeHint() reads the page's size, since the old index may not
    // exist in the new report.
    page_ = 0;
    highlights_.clear();
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setPage(int page)
{
    if (!report_ || page < 0 || page >= report_->pageCount())
        return;
    // The marks belong to the page left behind; the owner sends those of the new page. Setting the
    // same page again keeps them.
    if (page != page_)
        highlights_.clear();
    page_ = page;
    update();
}

void PageView::setZoom(double factor)
{
    // A fit can ask for an impossible zoom: a width of 10 gives 10 - 24, a negative factor, which
    // becomes the minimum here.
    zoom_ = std::clamp(factor, zoomsteps::kMinimum, zoomsteps::kMaximum);
    updateGeometry();
    resize(sizeHint());
    update();
}

QSizeF PageView::pageSizePixels() const
{
    // With no pages a Letter sheet (215.9 x 279.4 mm) stands in, so the fits still have a size to
    // divide by.
    if (!report_ || report_->isEmpty())
        return QSizeF(units::mmToPixels(215.9, logicalDpiX()), units::mmToPixels(279.4, logicalDpiY()));
    const QSizeF mm = report_->pages[std::size_t(page_)].setup.sizeMm();
    return QSizeF(units::mmToPixels(mm.width(), logicalDpiX()), units::mmToPixels(mm.height(), logicalDpiY()));
}

double PageView::zoomForWidth(int width) const
{
    // The border does not grow with the zoom, so it is taken off first: a width of 1024 and a page
    // of 800 pixels give 1000 / 800 = 1.25.
    return (width - 2 * kBorder) / pageSizePixels().width();
}

double PageView::zoomForSize(const QSize& size) const
{
    const QSizeF page = pageSizePixels();
    return std::min((size.width() - 2 * kBorder) / page.width(), (size.height() - 2 * kBorder) / page.height());
}

QSize PageView::sizeHint() const
{
    const QSizeF page = pageSizePixels() * zoom_;
    return QSize(int(page.width()) + 2 * kBorder, int(page.height()) + 2 * kBorder);
}

void PageView::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QSizeF page = pageSizePixels() * zoom_;
    const QRectF sheet(kBorder, kBorder, page.width(), page.height());
    p.fillRect(sheet, Qt::white);
    if (!report_)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(sheet.topLeft());
    p.scale(zoom_, zoom_);
    PagePainter().paintPage(*report_, page_, p);
    if (highlights_.empty())
        return;
    // toWidget() already includes border and zoom; with the page's transform left on they would be
    // applied twice.
    p.resetTransform();
    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < highlights_.size(); ++i) {
        const bool current = int(i) == currentHighlight_;
        const QRectF r(toWidget(highlights_[i].topLeft()), toWidget(highlights_[i].bottomRight()));
        p.setBrush(current ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 100));
        p.drawRect(r.adjusted(-1, 0, 1, 0));
        if (current) {
            p.setPen(QPen(QColor(220, 90, 0), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(-2, -1, 2, 1));
            // The outline is for the current hit alone; the marks after it are drawn without a
            // pen.
            p.setPen(Qt::NoPen);
        }
    }
}

void PageView::setHighlights(std::vector<QRectF> rectsMm, int current)
{
    highlights_ = std::move(rectsMm);
    currentHighlight_ = current;
    update();
}

QPointF PageView::toWidget(const QPointF& mm) const
{
    return QPointF(kBorder + units::mmToPixels(mm.x(), logicalDpiX()) * zoom_,
                   kBorder + units::mmToPixels(mm.y(), logicalDpiY()) * zoom_);
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    emit zoomStepRequested(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
}

} // namespace zreport
