#pragma once
// Where the password of a PostgreSQL session lives while its connections are
// open: in libpq's own connection objects alone (one a connection, PQpass).
// Qt's QSqlDatabase keeps whatever it is given until told otherwise, so its
// copy goes as soon as the connection has opened (or failed to); a reconnect
// takes the password back from libpq before the old connection is finished.
#include <QSqlDatabase>
#include <QString>
#include <optional>

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares it

namespace appsrv {

// Opens `db` with `password`; Qt's connection holds no copy afterwards,
// whatever the outcome. False when the open failed (db.lastError()).
bool openForgettingPassword(QSqlDatabase& db, const QString& password);

// libpq's connection under a Qt PostgreSQL connection; null when there is
// none (closed, or never opened).
PGconn* libpqHandle(const QSqlDatabase& db) noexcept;

// A copy of the password libpq signed `db`'s connection in with, for the
// caller to wipe (zorvik::wipe) once it has served; nothing when `db` has no
// libpq connection left to take it from.
std::optional<QString> libpqPassword(const QSqlDatabase& db);

} // namespace appsrv
