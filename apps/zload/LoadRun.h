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
};

// Clients as threads; on PostgreSQL all sign in as the target's role.
std::vector<ClientLog> runThreads(const RunSettings& settings);

// One worker process per client, each signed in as a demo user in turn.
std::vector<ClientLog> runProcesses(const RunSettings& settings);

// The body of one worker process: client `client`, its log written to `logFile`.
int runWorker(const RunSettings& settings, int client, const QString& logFile);

} // namespace zload
