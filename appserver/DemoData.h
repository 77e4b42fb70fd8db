#pragma once
// The demo rows: three companies with their logos, branches, bank and other
// entities, third parties, accounting and related codes, a dozen parameter
// records, program paths and the users of demo-users.ini. They include the
// cases the field rules refuse: a non-bank entity, a bank of another company
// and a bank of another branch, and an accounting code of another kind.
#include "appserver/DemoUsers.h"
#include "appserver/Schema.h"

#include <QSqlDatabase>

namespace appsrv {

// Inside the caller's transaction. On SQLite the users get password hashes;
// on PostgreSQL they get none, and `ownRole` (the role installing the data,
// which signs in as itself) is registered too, as an administrator of every
// company.
void insertDemoData(QSqlDatabase& db, Backend backend, const DemoUsers& users, const QString& ownRole = {});

} // namespace appsrv
