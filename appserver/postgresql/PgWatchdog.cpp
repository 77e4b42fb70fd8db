#include "appserver/postgresql/PgWatchdog.h"

#include "appserver/postgresql/PgExchange.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace appsrv {

namespace {

// Milliseconds `socket` has been silent both ways, when it sent something
// in the last `withinMs`; 0 otherwise.
long long silentAfterUse(int socket, long long withinMs)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    // Both are times since the event.
    if (info.tcpi_last_data_sent >= withinMs)
        return 0;
    return std::min(info.tcpi_last_data_sent, info.tcpi_last_data_recv);
}

} // namespace

PgWatchdog::PgWatchdog()
    : thread_([this] { run(); })
{}

PgWatchdog::~PgWatchdog()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PgWatchdog::watch(int socket)
{
    if (socket < 0)
        return;
    const std::lock_guard lock(mutex_);
    if (std::find(sockets_.begin(), sockets_.end(), socket) == sockets_.end())
        sockets_.push_back(socket);
}

void PgWatchdog::forget(int socket)
{
    const std::lock_guard lock(mutex_);
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), socket), sockets_.end());
}

void PgWatchdog::begin()
{
    const std::lock_guard lock(mutex_);
    inAction_ = true;
    actionStart_ = std::chrono::steady_clock::now();
}

void PgWatchdog::end() noexcept
{
    const std::lock_guard lock(mutex_);
    inAction_ = false;
}

void PgWatchdog::run()
{
    // Later than the statements' own limit and its cancel, which come first
    // where this program waits itself.
    const long long limit = (pgProgressTimeout() + std::chrono::seconds(3)).count();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        if (!inAction_)
            continue;
        const long long age =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - actionStart_)
                .count();
        for (auto it = sockets_.begin(); it != sockets_.end();) {
            if (silentAfterUse(*it, age) > limit) {
                ::shutdown(*it, SHUT_RDWR);
                it = sockets_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace appsrv
