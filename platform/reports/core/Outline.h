#pragma once
// The outline of prepared pages: one entry per block that a band's
// before-print step named (BandContext::setOutlineEntry), in print order,
// with the page and height where the block starts.
#include <QString>

namespace zreport {

struct OutlineEntry {
    QString title;
    int page = 0;       // 0-based
    double topMm = 0.0; // from the page's top edge
};

} // namespace zreport
