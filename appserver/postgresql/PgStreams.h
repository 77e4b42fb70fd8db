#pragma once
// The streams of the PostgreSQL backend (RowCursor). Each runs on a
// connection of its own (PgStreamConnection, leased from the driver's
// StreamConnections), signed in as the session's user with the session's
// limits: record reads as that user, under the providers' company
// conditions; command text as the reader role, under its row-level
// security. Its rows come one at a time (PgRows) for as long as the client
// reads on; what limits them is the time without a row, not the time of
// the statement: the connection's own statement limit is off.
#include "appserver/DbConnection.h"
#include "appserver/RowCursor.h"
#include "appserver/StreamConnections.h"
#include "appserver/postgresql/PgCommandReader.h"
#include "appserver/postgresql/PgConnect.h"
#include "appserver/postgresql/PgRecordReader.h"

#include <chrono>
#include <memory>

namespace appsrv {

class PgStreamConnection {
public:
    // Signs in with `params` (their password wiped by the caller after).
    // Throws UserError.
    PgStreamConnection(StreamKind kind, const zorvik::ConnectionParams& params, const QString& userCode,
                       PgTarget target);
    ~PgStreamConnection();
    PgStreamConnection(const PgStreamConnection&) = delete;
    PgStreamConnection& operator=(const PgStreamConnection&) = delete;

    PGconn* handle() const { return conn_; }
    // StreamKind::Command only.
    PgCommandReader& commands() { return *commands_; }
    // StreamKind::Records only.
    PgRecordReader& records() { return *records_; }
    // Alive and idle, out of any transaction: fit for the next stream.
    bool fit() const;

private:
    DbConnection connection_;
    PGconn* conn_ = nullptr;
    // After the connection: they go first.
    std::unique_ptr<PgCommandReader> commands_;
    std::unique_ptr<PgRecordReader> records_;
};

using PgStreamConnections = StreamConnections<PgStreamConnection>;

// The longest wait for a stream's next row: ZORVIK_PG_STATEMENT_TIMEOUT, or
// the limit on the time without progress where that is off.
std::chrono::milliseconds pgStreamRowLimit();

// Begun: sent, with the columns of command text in `columns`. Throws UserError.
std::unique_ptr<RowCursor> pgCommandStream(PgStreamConnections::Lease connection, const QString& numbered,
                                           const QVariantList& values, QList<zorvik::ColumnDef>& columns);
std::unique_ptr<RowCursor> pgRecordStream(PgStreamConnections::Lease connection, const QString& text,
                                          const Bindings& bindings, const TableDef& table);

} // namespace appsrv
