/*
 * Relays bytes between accepted clients and the database server with a single thread that polls
 * all sockets. The public methods change shared state under the mutex and, where the thread must
 * react at once, write a byte to a pipe that is part of the poll. The thread holds the mutex
 * except while it waits in poll, so a stall or a marker takes effect between two forwards and
 * never in the middle of one.
 */
#include "apps/zload/TcpProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace zload {

namespace {

void closeBoth(int a, int b)
{
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
}

// send may take only part of the data, so it is repeated from where it stopped.
bool writeAll(int socket, const char* data, ssize_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would end
        // the whole process.
        const ssize_t n = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// IPv4 only: inet_pton reads numeric addresses and resolves no names, which is why "localhost" is
// translated. Returns -1 on failure, with the socket closed.
int connectTo(const std::string& host, int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &a.sin_addr);
    if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
        return s;
    if (s >= 0)
        ::close(s);
    return -1;
}

} // namespace

TcpProxy::TcpProxy(const std::string& host, int port)
    : target_(port),
      host_(host)
{
    int pipeEnds[2];
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // Binding to port 0 lets the system choose a free port, and getsockname reads back which one.
    // The pipe is made last, so on any failure only the listener can be open.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0 ||
        ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        closeBoth(listener_, -1);
        throw std::runtime_error("No se pudo abrir el intermediario TCP de la carga.");
    }
    port_ = ntohs(a.sin_port);
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    // Started last, once the listener, the port and the pipe that run() works with are set.
    thread_ = std::thread([this] { run(); });
}

// The descriptors are closed only after the join, since the thread may still be polling them until
// then.
TcpProxy::~TcpProxy()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
    thread_.join();
    for (const Pair& p : pairs_)
        closeBoth(p.client, p.server);
    closeBoth(listener_, wakeRead_);
    closeBoth(wakeWrite_, -1);
}

// Makes a poll in progress return at once instead of at its one-second timeout.
void TcpProxy::wake() const
{
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &c, 1);
}

// Forwarding happens under the same mutex, so once this returns no further byte passes on the
// connections it marked.
void TcpProxy::stall()
{
    {
        const std::lock_guard lock(mutex_);
        for (Pair& p : pairs_)
            p.stalled = true;
    }
    wake();
}

// Holds one marker at a time: a new call replaces one not yet met.
void TcpProxy::watchFor(std::string marker, AtMarker then)
{
    const std::lock_guard lock(mutex_);
    marker_ = std::move(marker);
    atMarker_ = then;
}

// Counts pairs ever made, closed ones included; a client whose server could not be reached is not
// counted.
int TcpProxy::connections() const
{
    const std::lock_guard lock(mutex_);
    return accepted_;
}

// Moves what one recv returns, with mutex_ held by run(). An end of stream or an error on either
// side ends the pair.
bool TcpProxy::forward(Pair& pair, bool fromClient)
{
    char buffer[65536];
    const int from = fromClient ? pair.client : pair.server;
    const int to = fromClient ? pair.server : pair.client;
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    if (fromClient && !marker_.empty() &&
        std::search(buffer, buffer + n, marker_.begin(), marker_.end()) != buffer + n) {
        // Cleared on the first match, so the fault hits one connection only.
        marker_.clear();
        if (atMarker_ == AtMarker::Cut)
            return false;
        const bool sent = writeAll(to, buffer, n);
        pair.stalled = atMarker_ == AtMarker::ForwardThenStall;
        // A stall keeps the pair, so its sockets stay open; a cut after forwarding returns false
        // although the bytes were sent, and run() then closes both ends.
        return sent && pair.stalled;
    }
    return writeAll(to, buffer, n);
}

void TcpProxy::run()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        std::vector<std::pair<size_t, bool>> owners; // pair index, from the client
        for (size_t i = 0; i < pairs_.size(); ++i) {
            // Left out of the poll because its unread bytes would make every poll return
            // immediately.
            if (pairs_[i].stalled)
                continue;
            fds.push_back({pairs_[i].client, POLLIN, 0});
            owners.emplace_back(i, true);
            fds.push_back({pairs_[i].server, POLLIN, 0});
            owners.emplace_back(i, false);
        }
        // Only this thread adds or removes pairs, so the indexes in owners stay valid while the
        // mutex is free; other threads change just the flags and the marker.
        lock.unlock();
        const int ready = ::poll(fds.data(), fds.size(), 1000);
        lock.lock();
        if (ready <= 0 || stop_)
            continue;
        if (fds[1].revents) {
            char drain[64];
            // Emptied so that old wake bytes do not end the next poll too.
            [[maybe_unused]] const ssize_t n = ::read(wakeRead_, drain, sizeof drain);
        }
        std::vector<size_t> done;
        for (size_t k = 0; k < owners.size(); ++k) {
            const auto [index, fromClient] = owners[k];
            Pair& p = pairs_[index];
            // Entry k of owners belongs to fds[k + 2], after the listener and the pipe. A pair may
            // have been stalled during the poll or by its client side just before, and one already
            // done must not be forwarded again.
            if (!fds[k + 2].revents || p.stalled || std::find(done.begin(), done.end(), index) != done.end())
                continue;
            if (!forward(p, fromClient))
                done.push_back(index);
        }
        // Highest index first, so that an erase does not shift those still to come: for 1 and 3, 3
        // goes before 1.
        std::sort(done.rbegin(), done.rend());
        for (const size_t index : done) {
            closeBoth(pairs_[index].client, pairs_[index].server);
            pairs_.erase(pairs_.begin() + std::ptrdiff_t(index));
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(host_, target_) : -1;
            if (server < 0) {
                closeBoth(client, -1);
            } else {
                pairs_.push_back({client, server, false});
                ++accepted_;
            }
        }
    }
}

} // namespace zload
