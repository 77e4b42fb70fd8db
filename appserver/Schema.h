#pragma once
// The tables of the database (sql/schema.sql, compiled in).

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace appsrv {

enum class Backend { SQLite, PostgreSQL };

// Creates every table on `db`, inside the caller's transaction. Throws UserError.
void createSchema(QSqlDatabase& db, Backend backend);

// True when `db` already holds the users table of this schema.
bool hasSchema(QSqlDatabase& db);

// Runs one statement, with positional values when given; throws UserError.
void execOrThrow(QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

} // namespace appsrv
