#pragma once
// Watches the sockets of a session's connections from a thread of its own
// while a client's action runs, and shuts one that has been silent both ways
// during the action for longer than the limit on the time without progress
// (pgProgressTimeout, and the grace of a cancel). A connection the action
// does not use is shut too then, and opened again at the next action: only
// an action that outlasts the limit meets that. It covers
// what Qt's driver sends, which waits on the socket without any limit: once
// the socket is shut, that wait ends with an error and the connection is
// known to be lost, to be opened again at the next action. Whatever the
// server sends is progress.
#include <chrono>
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
    // An action of the client begins, or is over.
    void begin();
    void end() noexcept;

private:
    void run();
    void forgetLocked(int socket);

    std::mutex mutex_;
    std::condition_variable wake_;
    struct Watched {
        int socket;
        int port; // its local port: the same number may name another socket later
    };
    std::vector<Watched> sockets_;
    std::chrono::steady_clock::time_point actionStart_;
    bool inAction_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace appsrv
