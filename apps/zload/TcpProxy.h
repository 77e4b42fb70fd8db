#pragma once
// A small TCP proxy on loopback, for faults of the network between a client
// and its database server: it forwards every connection made to it to the
// server, from a thread of its own, until it is told to stop forwarding the
// ones open at that moment (their peers then wait as on a network gone
// silent, while new connections are still forwarded), or to cut a
// connection when the client sends a given text.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zload {

class TcpProxy {
public:
    // Listens on a free port of 127.0.0.1 for connections to `host`:`port`.
    // Throws std::runtime_error when it cannot.
    TcpProxy(const std::string& host, int port);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }

    // Every connection open now stops forwarding, both ways, and stays open.
    void stall();
    // What the next bytes a client sends that hold a marker do.
    enum class AtMarker {
        Cut,             // the connection ends, both ways, before they reach the server
        ForwardThenCut,  // they reach the server, then the connection ends
        ForwardThenStall // they reach the server, then nothing more is forwarded
    };
    void watchFor(std::string marker, AtMarker then);
    // Connections forwarded so far.
    int connections() const;

private:
    struct Pair {
        int client = -1;
        int server = -1;
        bool stalled = false;
    };
    void run();
    void wake() const;
    // False when the pair is done: closed, or cut.
    bool forward(Pair& pair, bool fromClient);

    int listener_ = -1;
    int port_ = 0;
    int target_ = 0;
    std::string host_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    mutable std::mutex mutex_;
    std::vector<Pair> pairs_;
    std::string marker_;
    AtMarker atMarker_ = AtMarker::Cut;
    int accepted_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace zload
