#pragma once
// How the PostgreSQL backend opens its connections: the read-write one, the
// reader's and the streams' (PgStreamConnection), all signed in as the same
// user with the same options, so that each holds the same session.
#include "appserver/DbConnection.h"
#include "components/RemoteServer.h"

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares it

namespace appsrv {

// `sessionOption` is libpq's "options" of the connection (PgSessionLimits),
// or empty. Throws UserError: a refused sign-in, a server out of reach.
void pgConnect(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption);
// Opens `db` again as it was opened, after its connection was lost; Qt
// holds the password only while it opens.
void pgReopen(QSqlDatabase& db, const QString& password);
// Session clock in the client's time zone, timestamps printed in ISO form.
void pgUseClientTimeZone(QSqlDatabase& db);
// The connection becomes the reader role, refused where that role could
// switch back.
void pgBecomeReader(PGconn* conn, const QString& user);

} // namespace appsrv
