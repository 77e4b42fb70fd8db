#pragma once
// The one place where prepared pages become pixels: preview, printer, PDF
// and images all paint through paintPage. Millimetres become device pixels
// at the painter's device resolution; the caller may add a transform (the
// preview's zoom).
#include "reports/core/PreparedPage.h"
#include "reports/core/TextLayout.h"

class QPainter;

namespace zreport {

class PagePainter {
public:
    // Paints `page` with its top left corner at the painter's origin.
    void paint(const PreparedPage& page, QPainter& painter) const;
    // Page `page` (0-based) of `report`; nothing for a page that does not exist.
    void paintPage(const PreparedReport& report, int page, QPainter& painter) const;

private:
    TextLayout textLayout_;
};

} // namespace zreport
