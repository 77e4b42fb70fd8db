#pragma once
// The outline of prepared pages: one entry per block that a band's
// before-print step named (BandContext::setOutlineEntry), in print order,
// with the page and height where the block starts.
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace zreport {

struct OutlineEntry {
    QString title;
    int page = 0;       // 0-based
    double topMm = 0.0; // from the page's top edge
};

// The entries of an outline in print order, gone through as often as a
// writer needs them, wherever they are kept (in memory for the preview, in
// a file while a long report streams to PDF).
class OutlineEntries {
public:
    virtual ~OutlineEntries() = default;
    virtual std::size_t size() const = 0;
    bool empty() const { return size() == 0; }
    // Calls `each` with every entry in order; false when they could not
    // all be read.
    virtual bool forEach(const std::function<void(const OutlineEntry&)>& each) const = 0;
};

// The entries of an outline held in memory.
class OutlineList final : public OutlineEntries {
public:
    explicit OutlineList(const std::vector<OutlineEntry>& entries)
        : entries_(entries)
    {}
    std::size_t size() const override { return entries_.size(); }
    bool forEach(const std::function<void(const OutlineEntry&)>& each) const override
    {
        for (const OutlineEntry& e : entries_)
            each(e);
        return true;
    }

private:
    const std::vector<OutlineEntry>& entries_;
};

} // namespace zreport
