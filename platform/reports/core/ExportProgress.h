#pragma once
// Progress of a long export, page by page, and the way to cancel it. The
// engine calls step() as each page is written; the caller's callback shows
// the count and answers false to stop. Once stopped it stays stopped.
#include <functional>

namespace zreport {

class ExportProgress {
public:
    // (pages done, pages in all) -> keep going?
    using Callback = std::function<bool(int done, int total)>;

    ExportProgress() = default;
    explicit ExportProgress(Callback callback) : callback_(std::move(callback)) {}

    bool step(int done, int total)
    {
        if (!cancelled_ && callback_)
            cancelled_ = !callback_(done, total);
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    Callback callback_;
    bool cancelled_ = false;
};

} // namespace zreport
