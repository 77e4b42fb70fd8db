#pragma once
// Progress of a preparation and the way to cancel it. The page count is
// not known until the last record has printed, so the engine tells the
// pages made so far and the records printed of all; the caller's callback
// shows them and answers false to stop. Once stopped it stays stopped.
#include <functional>

namespace zreport {

class PrepareProgress {
public:
    // (pages made, records done, records in all) -> keep going?
    using Callback = std::function<bool(int pages, int records, int totalRecords)>;

    PrepareProgress() = default;
    explicit PrepareProgress(Callback callback) : callback_(std::move(callback)) {}

    bool step(int pages, int records, int totalRecords)
    {
        if (!cancelled_ && callback_)
            cancelled_ = !callback_(pages, records, totalRecords);
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    Callback callback_;
    bool cancelled_ = false;
};

} // namespace zreport
