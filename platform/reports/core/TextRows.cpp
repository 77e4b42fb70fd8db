/*
 * Sorts a page's non-blank texts by their top edge, gathers neighbours into rows, then orders each
 * row by left edge.
 */
#include "reports/core/TextRows.h"

#include <algorithm>

namespace zreport {

std::vector<TextRow> textRows(const PreparedPage& page)
{
    std::vector<const PreparedItem*> texts;
    for (const PreparedItem& item : page.items) {
        if (item.kind == ObjectKind::Text && !item.text.trimmed().isEmpty())
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const PreparedItem* a, const PreparedItem* b) { return a->rectMm.top() < b->rectMm.top(); });
    std::vector<TextRow> rows;
    double rowTop = -1e9;
    for (const PreparedItem* item : texts) {
        // Distance is measured from the row's first item, so a row cannot creep down the page. An
        // item 8 mm tall joins up to 4 mm below that top, one 1.5 mm tall still up to 1 mm.
        const double tolerance = std::max(1.0, item->rectMm.height() / 2.0);
        if (rows.empty() || item->rectMm.top() - rowTop > tolerance) {
            rows.emplace_back();
            rowTop = item->rectMm.top();
        }
        rows.back().push_back(TextCell{item->rectMm.left(), item->text.simplified()});
    }
    for (TextRow& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const TextCell& a, const TextCell& b) { return a.leftMm < b.leftMm; });
    return rows;
}

} // namespace zreport
