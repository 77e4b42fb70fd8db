#pragma once
// The heights of a PDF's pages in points, in page order, kept as runs of
// equal heights: the thousands of pages of a listing share one paper, so
// what is kept does not grow with the page count.
#include <algorithm>
#include <vector>

namespace zreport {

class PageHeights {
public:
    PageHeights() = default;
    // One height a page, in order; implicit, as a list of heights is one.
    PageHeights(const std::vector<double>& heightsPt)
    {
        for (const double h : heightsPt)
            add(h);
    }

    void add(double heightPt)
    {
        if (runs_.empty() || runs_.back().heightPt != heightPt)
            runs_.push_back(Run{pages_, heightPt});
        ++pages_;
    }
    int size() const { return pages_; }
    // The height of `page` (0-based, below size()).
    double at(int page) const
    {
        const auto after =
            std::upper_bound(runs_.begin(), runs_.end(), page, [](int p, const Run& r) { return p < r.firstPage; });
        return std::prev(after)->heightPt;
    }

private:
    struct Run {
        int firstPage = 0;
        double heightPt = 0.0;
    };
    std::vector<Run> runs_;
    int pages_ = 0;
};

} // namespace zreport
