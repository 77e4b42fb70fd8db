#pragma once
// The runs of a load: clients as threads of this process (one server per
// thread), or as worker processes of this program against one file, each
// handing its log back as JSON.
#include "apps/zload/LoadClient.h"
#include "apps/zload/LoadDatabase.h"

#include <QString>
#include <vector>

namespace zload {

struct RunSettings {
    Target target;
    int clients = 20;
    int durationSeconds = 60;
    int maxOperations = 1000000; // per client
    int hotRows = 6;
    int pageSize = 10;
    unsigned seed = 1;
    QString program; // this executable, for worker processes
    // PostgreSQL: the clients go through a proxy of the load's own and meet
    // the faults of FaultInjector.h while they run.
    bool faults = false;
};

// Clients as threads; on PostgreSQL all sign in as the target's role. With
// faults, what was done is added to `faultsDone`.
std::vector<ClientLog> runThreads(const RunSettings& settings, QStringList* faultsDone = nullptr);

// One worker process per client, each signed in as a demo user in turn.
std::vector<ClientLog> runProcesses(const RunSettings& settings);

// The body of one worker process: client `client`, its log written to `logFile`.
int runWorker(const RunSettings& settings, int client, const QString& logFile);

} // namespace zload
