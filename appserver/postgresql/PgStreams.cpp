/*
 * Opens the connections that streams run on and wraps each running stream in a cursor. A
 * PgStreamConnection signs in and builds one reader, for records or for command text, according to
 * its kind. A cursor holds the lease on such a connection: its constructor starts the statement,
 * each step fetches a slice of rows, and a failure or the cursor's end stops the reader. Both
 * kinds of cursor take their time limit from pgStreamRowLimit.
 */
#include "appserver/postgresql/PgStreams.h"

#include "appserver/StoredRowCursor.h"
#include "appserver/postgresql/PgConnect.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/postgresql/PgExchange.h"
#include "appserver/postgresql/PgSessionLimits.h"

#include <algorithm>
#include <libpq-fe.h>

namespace appsrv {

namespace {

QString sessionOption()
{
    // Read only either way; the statement limit is the stream's own.
    const QString own = QStringLiteral("-c default_transaction_read_only=on -c statement_timeout=0");
    // `own` comes after the session's limits because PostgreSQL lets the last of repeated -c
    // settings win: its statement_timeout=0 overrides theirs.
    return PgSessionLimits::fromEnvironment().connectOption(own);
}

class CommandCursor final : public RowCursor {
public:
    CommandCursor(PgStreamConnections::Lease connection, const QString& numbered, const QVariantList& values,
                  QList<zorvik::ColumnDef>& columns)
        : connection_(std::move(connection))
    {
        connection_->commands().start(numbered, values, columns, pgStreamRowLimit());
    }
    // The destructor's body runs before connection_ is destroyed, so the reader stops while the
    // lease is still held.
    ~CommandCursor() override { connection_->commands().stop(); }
    bool connectionLost() const override { return pgLost(connection_->handle()); }
    bool step(zorvik::RowTable& rows, int maxRows) override
    {
        try {
            return connection_->commands().step(rows, maxRows);
        } catch (...) {
            // A failure can come in the middle of a row, so the unfinished one is taken out before
            // the caller sees `rows` again.
            dropUnendedRow(rows);
            connection_->commands().stop();
            throw;
        }
    }

private:
    PgStreamConnections::Lease connection_;
};

class RecordCursor final : public StoredRowCursor {
public:
    RecordCursor(PgStreamConnections::Lease connection, const TableDef& table, const QString& text,
                 const Bindings& bindings)
        : StoredRowCursor(table, true), // CHAR compares without its padding
          connection_(std::move(connection))
    {
        connection_->records().start(text, bindings, pgStreamRowLimit());
    }
    ~RecordCursor() override { connection_->records().stop(); }
    bool connectionLost() const override { return pgLost(connection_->handle()); }

private:
    bool stepRows(StoredRowWriter& rows, int maxRows) override
    {
        try {
            return connection_->records().step(rows, maxRows);
        } catch (...) {
            // Stopped at once, not when the cursor is destroyed; the destructor calls stop again,
            // so a second stop must do no harm.
            connection_->records().stop();
            throw;
        }
    }

    PgStreamConnections::Lease connection_;
};

} // namespace

PgStreamConnection::PgStreamConnection(StreamKind kind, const zorvik::ConnectionParams& params, const QString& userCode,
                                       PgTarget target)
    : connection_(QStringLiteral("QPSQL"))
{
    pgConnect(connection_, params, sessionOption(), target);
    pgUseClientTimeZone(connection_.db());
    // Borrowed from connection_, which must outlive every use of it.
    conn_ = libpqConnection(connection_.db());
    // Record streams return here and so keep the signed-in user; only command text goes on to the
    // reader role.
    if (kind == StreamKind::Records) {
        records_ = std::make_unique<PgRecordReader>(conn_);
        return;
    }
    pgBecomeReader(conn_, userCode);
    commands_ = std::make_unique<PgCommandReader>(conn_);
    // The reader's session settings put its statement limit back.
    pgExec(conn_, "SET statement_timeout = 0");
}

PgStreamConnection::~PgStreamConnection()
{
    // The readers work on conn_, so they must be gone before connection_ closes it.
    commands_.reset();
    records_.reset();
}

bool PgStreamConnection::fit() const
{
    // PQTRANS_IDLE also rules out a statement still running, a failed transaction and a broken
    // connection.
    return !pgGoneWhileIdle(conn_) && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

std::chrono::milliseconds pgStreamRowLimit()
{
    // A slice waits no longer than any other read for the server to send
    // something (a network gone silent), nor than the session's statement
    // limit (another user's lock).
    const int ms = PgSessionLimits::fromEnvironment().statementMs;
    // The shorter limit wins: a 30 s statement limit against a 20 s progress limit would give 20
    // s. Zero means no statement limit, so it is kept out of the minimum, where it would leave no
    // time at all.
    return ms > 0 ? std::min(std::chrono::milliseconds(ms), pgProgressTimeout()) : pgProgressTimeout();
}

std::unique_ptr<RowCursor> pgCommandStream(PgStreamConnections::Lease connection, const QString& numbered,
                                           const QVariantList& values, QList<zorvik::ColumnDef>& columns)
{
    return std::make_unique<CommandCursor>(std::move(connection), numbered, values, columns);
}

std::unique_ptr<RowCursor> pgRecordStream(PgStreamConnections::Lease connection, const QString& text,
                                          const Bindings& bindings, const TableDef& table)
{
    return std::make_unique<RecordCursor>(std::move(connection), table, text, bindings);
}

} // namespace appsrv
