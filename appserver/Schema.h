#pragma once
// The tables of the database: sql/schema.sql is the schema at version 1 and
// sql/migrations/NNN.sql (with NNN-postgresql.sql or NNN-sqlite.sql) the step
// from version NNN-1 to NNN, all compiled in. A new database is made by the
// same steps an old one is upgraded by, so both end the same.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace appsrv {

enum class Backend { SQLite, PostgreSQL };

// The version of the schema this program creates and works on.
inline constexpr int kSchemaVersion = 8;

// Creates every table at `version` (the current one unless an older is
// asked for), inside the caller's transaction. On PostgreSQL also the roles
// and rights of sql/access-postgresql.sql, which needs a superuser. Throws
// UserError.
void createSchema(QSqlDatabase& db, Backend backend, int version = kSchemaVersion);

// The step that takes a database at `version - 1` to `version` and records
// it, inside the caller's transaction. Throws UserError.
void applySchemaStep(QSqlDatabase& db, Backend backend, int version);

// True when `db` already holds the users table of this schema.
bool hasSchema(QSqlDatabase& db);

// True when `db` holds the table `name` (letter case aside).
bool hasTable(QSqlDatabase& db, const QString& name);

// The tables of the current schema, as its scripts name them.
QStringList schemaTables();

// Runs one statement, with positional values when given; throws UserError.
void execOrThrow(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

} // namespace appsrv
