#pragma once
// How long a session of the module on PostgreSQL waits, so that another
// user's lock or an endless statement cannot freeze a screen: the wait for a
// lock (lock_timeout), a single statement (statement_timeout) and a
// transaction left idle (idle_in_transaction_session_timeout), set on both
// connections when they connect. Each comes from the environment, in
// milliseconds or with one of PostgreSQL's time units ("5s", "2min"); 0
// turns it off:
//   ZORVIK_PG_LOCK_TIMEOUT       5 s by default
//   ZORVIK_PG_STATEMENT_TIMEOUT  30 s by default
//   ZORVIK_PG_IDLE_TX_TIMEOUT    60 s by default
// The record reads, which may deliver rows for as long as a big open takes,
// run without the statement limit (PgStatementLimitLifted).
#include <QString>
#include <QStringView>
#include <optional>

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares it

namespace appsrv {

struct PgSessionLimits {
    int lockMs = 5000;
    int statementMs = 30000;
    int idleTransactionMs = 60000;

    // From the environment; throws UserError naming a variable whose value
    // is no time.
    static PgSessionLimits fromEnvironment();

    // libpq's connect option "options" that sets them, with `extra` ("-c
    // name=value" words) after them.
    QString connectOption(const QString& extra = {}) const;
};

// Milliseconds of a time as PostgreSQL takes it: a whole or decimal number
// of milliseconds, or followed by us, ms, s, min, h or d. Nothing for
// anything else, a negative time or one beyond PostgreSQL's limit.
std::optional<int> pgMilliseconds(QStringView text);

// The statement limit off for the one statement run while this lives on
// `connection`: in a transaction of its own (read only) when none is open,
// else for the rest of the open one, and back to the session's limit then.
class PgStatementLimitLifted {
public:
    explicit PgStatementLimitLifted(PGconn* connection);
    ~PgStatementLimitLifted();
    PgStatementLimitLifted(const PgStatementLimitLifted&) = delete;
    PgStatementLimitLifted& operator=(const PgStatementLimitLifted&) = delete;

private:
    PGconn* const conn_;
    bool ownTransaction_ = false;
};

} // namespace appsrv
