#pragma once
// Finding a text in prepared pages, as the preview's find bar does: case-
// and accent-insensitive ("nomina" finds "Nómina"), line by line of the
// printed texts, in reading order (page, item, line, column).
#include "reports/core/PreparedPage.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace zreport {

struct SearchHit {
    int page = 0;
    int item = 0; // in the page's items
    int line = 0; // in the item's lines
    int from = 0; // first character in the line
    int length = 0;

    auto operator<=>(const SearchHit&) const = default;
};

class PageSearch {
public:
    PageSearch(const PreparedReport& report, const QString& needle);

    bool isEmpty() const { return needle_.isEmpty(); }
    // Every hit of the report.
    std::vector<SearchHit> allHits() const;
    // The first hit on page `page` or after it, wrapping round to the
    // first page; none when the text is nowhere.
    std::optional<SearchHit> firstFrom(int page) const;

    // `text` without case and accents, one character for each of `text`'s,
    // so that a position in the folded text is the same in the original.
    static QString fold(const QString& text);

private:
    void scanPage(int page, std::vector<SearchHit>& out, bool firstOnly) const;

    const PreparedReport& report_;
    QString needle_; // folded
};

// Where a hit prints, in millimetres from the page's top left corner,
// for highlighting it.
QRectF hitRectMm(const PreparedItem& item, const SearchHit& hit);

} // namespace zreport
