#pragma once
// What every long job's progress shares: the engine steps it with its
// counts, the caller's callback shows them and answers false to stop, and
// once stopped it stays stopped (later steps reach no callback).
#include <functional>

namespace zreport {

template <class... Counts>
class StoppableProgress {
public:
    using Callback = std::function<bool(Counts...)>;

    StoppableProgress() = default;
    explicit StoppableProgress(Callback callback)
        : callback_(std::move(callback))
    {}

    bool step(Counts... counts)
    {
        if (!cancelled_ && callback_)
            cancelled_ = !callback_(counts...);
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    Callback callback_;
    bool cancelled_ = false;
};

} // namespace zreport
