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

// A prepared statement whose rows come one result each (libpq's single-row
// mode), so that no result of every row is ever held: each row is awaited
// with `limit` on the time without one (the server asked to cancel past
// it, the connection dropped should it not answer that either). One
// statement at a time on its connection.
class PgRows {
public:
    PgRows(PGconn* conn, std::chrono::milliseconds limit)
        : conn_(conn),
          limit_(limit)
    {}
    // Ends a statement still under way (stop).
    ~PgRows();
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;

    // False when it could not be sent (PQerrorMessage says why).
    bool send(const char* name, int count, const char* const* values);
    // The next row (PGRES_SINGLE_TUPLE); once every result is in, the
    // first error the statement gave, if any, and then null. Throws the
    // refusal of a server gone silent.
    PgResult next();
    bool running() const { return running_; }
    // Ends the statement under way at once: the server is asked to cancel
    // it, and what it still sends is read and let go within a short grace.
    // False, the connection dropped, when it does not end in time.
    bool stop() noexcept;

private:
    PGconn* const conn_;
    const std::chrono::milliseconds limit_;
    bool running_ = false;
    PgResult error_; // the first one, given once the rest is read
};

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
