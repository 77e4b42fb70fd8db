/*
 * Turns upright paper, an orientation and margins into the page's size as it lies, its printable
 * area and a Qt page layout.
 */
#include "reports/core/PageSetup.h"

#include <QPageSize>
#include <cmath>

namespace zreport {

namespace {
bool sameSize(const QSizeF& a, const QSizeF& b)
{
    // Half a millimetre of slack lets 216 × 279 count as Letter, 215.9 × 279.4.
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}
} // namespace

QSizeF PageSetup::sizeMm() const
{
    return orientation == QPageLayout::Portrait ? paperMm : paperMm.transposed();
}

QRectF PageSetup::printableRectMm() const
{
    const QSizeF s = sizeMm();
    return QRectF(marginsMm.left(), marginsMm.top(), s.width() - marginsMm.left() - marginsMm.right(),
                  s.height() - marginsMm.top() - marginsMm.bottom());
}

QPageLayout PageSetup::pageLayout() const
{
    QPageSize size(paperMm, QPageSize::Millimeter);
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::A4, QPageSize::Legal}) {
        if (sameSize(QPageSize::size(id, QPageSize::Millimeter), paperMm))
            size = QPageSize(id);
    }
    // The paper goes in upright, because QPageLayout applies the orientation itself.
    return QPageLayout(size, orientation, marginsMm, QPageLayout::Millimeter);
}

} // namespace zreport
