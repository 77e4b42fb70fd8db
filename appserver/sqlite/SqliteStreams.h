#pragma once
// The streams of the SQLite backend (RowCursor), each stepping its
// statement on a read connection of its own (SqliteReadConnection) leased
// from the driver's: client command text with the reader's guard, record
// reads with the read timeout for each slice.
#include "appserver/RowCursor.h"
#include "appserver/StreamConnections.h"
#include "appserver/sqlite/SqliteReadConnection.h"

#include <memory>

namespace appsrv {

using SqliteStreamConnections = StreamConnections<SqliteReadConnection>;

// Begun: the values bound, the first row stepped, the columns in `columns`.
// Throws UserError.
std::unique_ptr<RowCursor> sqliteCommandStream(SqliteStreamConnections::Lease connection, const QString& statement,
                                               const Bindings& bindings, QList<zorvik::ColumnDef>& columns);
std::unique_ptr<RowCursor> sqliteRecordStream(SqliteStreamConnections::Lease connection, const QString& text,
                                              const Bindings& bindings, const TableDef& table);

} // namespace appsrv
