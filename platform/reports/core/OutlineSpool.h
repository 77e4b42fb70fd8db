#pragma once
// The outline of a report that streams to a file, kept in a temporary file
// as its entries come rather than in memory: a listing names one block per
// record, and its bookmarks are written only once the last page is out.
// The file is removed with the spool.
#include "reports/core/Outline.h"

#include <QDataStream>
#include <QTemporaryFile>

namespace zreport {

class OutlineSpool final : public OutlineEntries {
public:
    // The file goes in `folder`, which the export writes to anyway.
    explicit OutlineSpool(const QString& folder);
    OutlineSpool(const OutlineSpool&) = delete;
    OutlineSpool& operator=(const OutlineSpool&) = delete;

    void add(const OutlineEntry& entry);
    // An entry could not be kept (no file, a full disk): the outline is
    // not whole.
    bool failed() const { return failed_; }

    // The entries added, kept or not.
    std::size_t size() const override { return count_; }
    bool forEach(const std::function<void(const OutlineEntry&)>& each) const override;

private:
    // Read from its start on every pass; the passes leave it at its end.
    mutable QTemporaryFile file_;
    QDataStream out_;
    std::size_t count_ = 0;
    bool failed_ = false;
};

} // namespace zreport
