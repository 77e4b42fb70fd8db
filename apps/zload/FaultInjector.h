#pragma once
// The faults a PostgreSQL load meets while it runs, one after the other at
// even steps of its duration, from a thread of its own: the clients'
// sessions ended by the server (pg_terminate_backend), their rows locked
// for a while by another session, their connections stalled by the proxy
// they go through (TcpProxy.h), and the server restarted
// (scripts/pg-throwaway.sh restart, when ZORVIK_PG_SCRIPT and ZORVIK_PG_DIR
// say where it is), or, for a primary with a standby, a failover
// (stop-primary, then promote). The clients' sessions are known by their application
// name, kLoadApplication.
#include "apps/zload/LoadDatabase.h"
#include "apps/zload/TcpProxy.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace zload {

inline constexpr char kLoadApplication[] = "zload";

class FaultInjector {
public:
    FaultInjector(const Target& target, TcpProxy& proxy, int durationSeconds);
    // Waits for the faults still planned to be done.
    ~FaultInjector();
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // Waits for the faults still planned; what was done, one line a fault.
    QStringList finish();

private:
    void run(int durationSeconds);
    void note(const QString& line);

    const Target target_;
    TcpProxy& proxy_;
    std::mutex mutex_;
    QStringList done_;
    std::jthread thread_;
};

} // namespace zload
