#pragma once
// The one place where prepared pages become pixels: preview, printer, PDF
// and images all paint through paintPage. Millimetres become device pixels
// at the painter's device resolution; the caller may add a transform (the
// preview's zoom).
#include "PreparedPage.h"
#include "TextLayout.h"

class QPainter;

namespace zreport {

class PagePainter {
public:
    explicit PagePainter(const PreparedReport& report);

    int pageCount() const { return report_.pageCount(); }
    // Paints page `page` (0-based) with its top left corner at the
    // painter's origin. Nothing for a page that does not exist.
    void paintPage(int page, QPainter& painter) const;

private:
    const PreparedReport& report_;
    TextLayout textLayout_;
};

} // namespace zreport
