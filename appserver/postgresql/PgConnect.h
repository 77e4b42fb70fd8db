#pragma once
// How the PostgreSQL backend opens its connections: the read-write one, the
// reader's and the streams' (PgStreamConnection), all signed in as the same
// user with the same options, so that each holds the same session.
#include "appserver/DbConnection.h"
#include "components/RemoteServer.h"

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares it

namespace appsrv {

// Which server of the hosts a connection takes (libpq's target_session_attrs).
enum class PgTarget { ReadWrite, Primary, PreferStandby, Any };

// Everything a connection of the module is opened with but its target and
// password: the one place that says how the module connects. Throws
// UserError when the parameters name no database.
void pgConfigure(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption);
// Opens `db` (closed first) on a server of `target`; when none of its hosts
// is one, on any that answers, which is then a standby: the screen stays
// readable while no primary does. Returns whether it is on a standby. Qt
// keeps no copy of the password: libpq's connection holds the only one.
bool pgOpenOn(QSqlDatabase& db, const QString& password, PgTarget target);
// Whether the server of `conn` is a standby.
bool pgOnStandby(PGconn* conn);

// `sessionOption` is libpq's "options" of the connection (PgSessionLimits),
// or empty. Throws UserError: a refused sign-in, a server out of reach.
// pgConfigure, then pgOpenOn `target`.
void pgConnect(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption,
               PgTarget target = PgTarget::ReadWrite);
// Session clock in the client's time zone, timestamps printed in ISO form.
void pgUseClientTimeZone(QSqlDatabase& db);
// The connection becomes the reader role, refused where that role could
// switch back.
void pgBecomeReader(PGconn* conn, const QString& user);

} // namespace appsrv
