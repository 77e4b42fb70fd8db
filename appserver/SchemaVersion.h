#pragma once
// Which version of the schema a database holds (GN_VESQU), and bringing an
// older one to this program's version, step by step.
#include "appserver/Schema.h"

namespace appsrv {

// 0 when `db` holds no tables of Zorvik, 1 when it holds them but no version
// table (the schema before versions were recorded). Throws UserError when
// the version cannot be read.
int schemaVersion(QSqlDatabase& db);

// Throws UserError, naming both versions and what to do, unless `db` is at
// kSchemaVersion.
void requireCurrentSchema(QSqlDatabase& db);

// The refusal of a database at `found`, newer than this program.
QString newerSchemaRefusal(int found);

struct SchemaUpgrade {
    int from = 0;
    int to = 0; // equal to `from` when there was nothing to do
};

// Runs each step from the database's version to kSchemaVersion, each in a
// transaction of its own, so that a failed step leaves the database at the
// last step that worked. Refuses (UserError) a database without the schema
// and one newer than this program, changing nothing.
SchemaUpgrade upgradeSchema(QSqlDatabase& db, Backend backend);

} // namespace appsrv
