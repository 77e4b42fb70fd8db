#pragma once
// The connections a driver keeps for streams (RowCursor), by kind: one of
// each kind waits for the next stream; a stream that finds none waiting
// (the first one, or a second one while another is in flight) gets one
// opened for it. A stream gives its connection back when it goes, unless
// one of its kind waits already (then it is closed); one found unfit to
// read again (lost, or left in the middle of a statement) when leased is
// closed and another opened.
// A lease outlives the driver safely: its connection is closed then.
#include <array>
#include <memory>
#include <utility>

namespace appsrv {

enum class StreamKind { Records, Command };

template <class Connection>
class StreamConnections : public std::enable_shared_from_this<StreamConnections<Connection>> {
public:
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease()
        {
            if (std::shared_ptr<StreamConnections> pool = pool_.lock(); pool && connection_)
                pool->giveBack(kind_, std::move(connection_));
        }

        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }

    private:
        friend class StreamConnections;
        Lease(std::weak_ptr<StreamConnections> pool, StreamKind kind, std::unique_ptr<Connection> c)
            : pool_(std::move(pool)),
              kind_(kind),
              connection_(std::move(c))
        {}
        std::weak_ptr<StreamConnections> pool_;
        StreamKind kind_ = StreamKind::Records;
        std::unique_ptr<Connection> connection_;
    };

    // The waiting connection of `kind` when `fit(connection)` says it can
    // still read, else a new one of `open()` (which may throw).
    template <class Open, class Fit>
    Lease lease(StreamKind kind, Open&& open, Fit&& fit)
    {
        std::unique_ptr<Connection> c = std::move(waiting(kind));
        if (!c || !fit(*c))
            c = open();
        return Lease(this->weak_from_this(), kind, std::move(c));
    }

    // Closes the connections that wait.
    void forgetWaiting() noexcept
    {
        for (std::unique_ptr<Connection>& c : waiting_)
            c.reset();
    }

    // Whether a connection of `kind` waits (for tests of the reuse).
    bool waits(StreamKind kind) const { return waiting_[size_t(kind)] != nullptr; }

private:
    std::unique_ptr<Connection>& waiting(StreamKind kind) { return waiting_[size_t(kind)]; }
    void giveBack(StreamKind kind, std::unique_ptr<Connection> c)
    {
        if (!waiting(kind))
            waiting(kind) = std::move(c);
    }

    std::array<std::unique_ptr<Connection>, 2> waiting_;
};

} // namespace appsrv
