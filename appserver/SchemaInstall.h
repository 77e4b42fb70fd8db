#pragma once
// Installing the Zorvik database: the schema at this program's version and,
// when asked, the demo data, in one transaction. Shared by the demo file's
// creation, `zgen --install` and `zadmin instalar`.
#include "appserver/Schema.h"

namespace appsrv {

struct InstallOutcome {
    bool installed = false; // false: the schema was there already, nothing changed
    int version = 0;        // the database's version afterwards
};

// On a database without the tables of Zorvik, creates them (on PostgreSQL
// with the roles and rights, which needs a superuser) and records the
// version; `demo` adds the demo data, on PostgreSQL with `ownRole` (the
// installing role, which signs in as itself) registered as an administrator
// of every company. A database that holds the schema is left as it is.
// Throws UserError.
InstallOutcome installDatabase(QSqlDatabase& db, Backend backend, bool demo, const QString& ownRole = {});

} // namespace appsrv
