#include "appserver/postgresql/PgWatchdog.h"

#include "appserver/postgresql/PgExchange.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace appsrv {

namespace {

// Milliseconds a request on `socket` has waited for its answer: since data
// was last sent, when nothing came after it; 0 otherwise.
long long unansweredFor(int socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    // Both are times since the event: the smaller is the later one.
    return info.tcpi_last_data_sent < info.tcpi_last_data_recv ? info.tcpi_last_data_sent : 0;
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

void PgWatchdog::run()
{
    // Later than the statements' own limit and its cancel, which come first
    // where this program waits itself.
    const long long limit = (pgProgressTimeout() + std::chrono::seconds(3)).count();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        for (auto it = sockets_.begin(); it != sockets_.end();) {
            if (unansweredFor(*it) > limit) {
                ::shutdown(*it, SHUT_RDWR);
                it = sockets_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace appsrv
