#pragma once
// Paper, orientation and margins of a report page, in millimetres.
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

namespace zreport {

struct PageSetup {
    QSizeF paperMm{215.9, 279.4}; // portrait width × height; Letter by default
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};

    // Width × height as the page lies.
    QSizeF sizeMm() const;
    // The area inside the margins, from the page's top left corner.
    QRectF printableRectMm() const;
    // The layout for a printer or PDF writer; a Letter or A4 sheet is named
    // as such, so that drivers pick the right paper.
    QPageLayout pageLayout() const;
};

} // namespace zreport
