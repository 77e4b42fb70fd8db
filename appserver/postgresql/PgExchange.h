#pragma once
// Every exchange with a PostgreSQL server that this program drives itself
// through libpq: sent without waiting, then its results awaited on the
// socket with a limit on the time without progress (ZORVIK_PG_PROGRESS_TIMEOUT),
// so that a network gone silent never holds a user's action without end. A
// result that keeps arriving is never cut: each arrival starts the limit
// again. At the limit the server is asked to cancel; if it does not answer
// either, the connection is dropped and the action refused, to be opened
// again at the next one.
#include "components/UserError.h"

#include <QString>
#include <chrono>
#include <memory>

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares them
typedef struct pg_result PGresult;

namespace appsrv {

struct PgResultDeleter {
    void operator()(PGresult* r) const;
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// ZORVIK_PG_PROGRESS_TIMEOUT: seconds a statement may go without the server
// sending anything; 15 unless set to a whole number from 1 to 3600.
std::chrono::milliseconds pgProgressTimeout();

// The connect options that let the system notice a dead peer: TCP
// keepalives and a limit on unacknowledged data, in Qt's option syntax.
QString pgNetworkOptions();

// The results of one exchange: the first error, else the last result; null
// when nothing could be sent. Throws the refusal of pgStalled when the
// server went silent (the connection is dropped then).
PgResult pgExec(PGconn* conn, const char* statement);
// The same, cancelled when the server has not answered within `limit`
// (at most the progress limit); `cancelled` tells whether it was.
PgResult pgExecWithin(PGconn* conn, const char* statement, std::chrono::milliseconds limit, bool& cancelled);
PgResult pgPrepare(PGconn* conn, const char* name, const char* statement);
PgResult pgDescribePrepared(PGconn* conn, const char* name);
PgResult pgExecPrepared(PGconn* conn, const char* name, int count, const char* const* values);

// Reads to its end, within the limit, what Qt's driver left unread on an
// idle connection (the tail of its last answer), so that nobody waits for
// it later without a limit; a connection silent past the limit is dropped.
void pgFinishPending(PGconn* conn) noexcept;

// True once libpq knows the connection is gone.
bool pgLost(PGconn* conn);
// Reads what an idle connection received meanwhile (a server that ended
// the session says so before it closes): true when it is gone.
bool pgGoneWhileIdle(PGconn* conn);

// What the server said, in its words, with the error code: a detail.
QString pgErrorDetail(const PGresult* result, PGconn* conn, const QString& statement = {});

// The refusal of an action whose connection was lost.
zorvik::UserError pgLostConnection(const QString& detail);

} // namespace appsrv
