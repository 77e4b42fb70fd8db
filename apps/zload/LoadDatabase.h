#pragma once
// The database of a load, reached directly and not through the server under
// load: made ready before the clients start, read once they are done.
#include "apps/zload/Verifier.h"
#include "components/RemoteServer.h"

namespace appsrv {
class DbConnection;
}

namespace zload {

enum class Backend { PostgreSQL, SQLite };

struct Target {
    Backend backend = Backend::SQLite;
    QString file; // SQLite
    QString host; // PostgreSQL, loopback only
    int port = 5432;
    // A hot standby of the same host that a failover promotes (a pair of
    // scripts/pg-throwaway.sh start-pair); 0 for a single server.
    int standbyPort = 0;
    QString database;
    QString role;
    QString rolePassword; // never logged or shown

    // Server parameters for `user`; on PostgreSQL every client signs in as the role.
    zorvik::ConnectionParams params(const QString& user, const QString& password) const;
};

// Installs the schema and the demo data where they are missing, and removes
// the load rows an earlier run left. `reinstall` first drops everything the
// PostgreSQL role owns (the throwaway server's database). Throws UserError.
void prepareDatabase(const Target& target, bool reinstall);

// Opens `c` on the target, apart from the server under load; on PostgreSQL
// under `applicationName` when one is given. Throws UserError.
void openDirectly(appsrv::DbConnection& c, const Target& t, const QString& applicationName = {});

// The load rows the database holds now, by key (LoadRows.h).
FinalRows readLoadRows(const Target& target);

} // namespace zload
