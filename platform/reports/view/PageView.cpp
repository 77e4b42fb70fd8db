#include "PageView.h"

#include "PagePainter.h"
#include "PreparedPage.h"
#include "Units.h"

#include <QPainter>

namespace zreport {

namespace {
constexpr int kBorder = 12; // grey around the sheet
}

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
}

void PageView::setReport(const PreparedReport* report)
{
    report_ = report;
    page_ = 0;
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setPage(int page)
{
    if (!report_ || page < 0 || page >= report_->pageCount())
        return;
    page_ = page;
    update();
}

void PageView::setZoom(double factor)
{
    zoom_ = std::clamp(factor, 0.1, 8.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

QSizeF PageView::pageSizePixels() const
{
    if (!report_ || report_->isEmpty())
        return QSizeF(units::mmToPixels(215.9, logicalDpiX()), units::mmToPixels(279.4, logicalDpiY()));
    const QSizeF mm = report_->pages[std::size_t(page_)].setup.sizeMm();
    return QSizeF(units::mmToPixels(mm.width(), logicalDpiX()), units::mmToPixels(mm.height(), logicalDpiY()));
}

double PageView::zoomForWidth(int width) const
{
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
}

} // namespace zreport
