#include "appserver/postgresql/PgWatchdog.h"

#include "appserver/postgresql/PgExchange.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace appsrv {

namespace {

int localPort(int socket)
{
    sockaddr_storage a{};
    socklen_t size = sizeof a;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return -1;
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return 0; // a local socket: no port, and no network to go silent
}

// Milliseconds `socket` has been silent both ways, counted from `sinceMs`
// ago at most.
long long silentFor(int socket, long long sinceMs)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    // Both are times since the event.
    return std::min(
        {static_cast<long long>(info.tcpi_last_data_sent), static_cast<long long>(info.tcpi_last_data_recv), sinceMs});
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
    const int port = socket < 0 ? -1 : localPort(socket);
    if (port <= 0)
        return;
    const std::lock_guard lock(mutex_);
    forgetLocked(socket);
    sockets_.push_back({socket, port});
}

void PgWatchdog::forget(int socket)
{
    const std::lock_guard lock(mutex_);
    forgetLocked(socket);
}

void PgWatchdog::forgetLocked(int socket)
{
    sockets_.erase(
        std::remove_if(sockets_.begin(), sockets_.end(), [&](const Watched& w) { return w.socket == socket; }),
        sockets_.end());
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
            if (localPort(it->socket) != it->port) {
                it = sockets_.erase(it); // closed meanwhile: the number is not ours any more
            } else if (silentFor(it->socket, age) > limit) {
                ::shutdown(it->socket, SHUT_RDWR);
                it = sockets_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace appsrv
