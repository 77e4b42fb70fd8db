#pragma once
// Watches the sockets of a session's connections from a thread of its own
// and shuts one whose request has gone unanswered for longer than the limit
// on the time without progress (pgProgressTimeout, and the grace of a
// cancel). It covers what Qt's driver sends, which waits on the socket
// without any limit: once the socket is shut, that wait ends with an error
// and the connection is known to be lost, to be opened again at the next
// action. What the server sends, or a request answered, is progress.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace appsrv {

class PgWatchdog {
public:
    PgWatchdog();
    ~PgWatchdog();
    PgWatchdog(const PgWatchdog&) = delete;
    PgWatchdog& operator=(const PgWatchdog&) = delete;

    // Watches `socket` from now on (a negative one is ignored).
    void watch(int socket);
    // Stops watching it; call before the connection is closed, so that a
    // number the system hands out again is never touched.
    void forget(int socket);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> sockets_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace appsrv
