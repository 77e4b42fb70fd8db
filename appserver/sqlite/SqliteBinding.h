#pragma once
// A value bound into a statement stepped through the sqlite3 C API, as Qt's
// SQLite driver binds it, so that values compare as they do in statements
// run through Qt (the server's own, and the writes).
#include <QVariant>

struct sqlite3_stmt;

namespace appsrv {

// Binds `value` at parameter `index` (from 1); SQLite's result code.
// Given `keep`, a text is bound from there without SQLite copying it: the
// caller keeps `keep` unchanged, and alive, until it binds that parameter
// again or the statement is finalized.
int bindSqliteValue(sqlite3_stmt* st, int index, const QVariant& value, QByteArray* keep = nullptr);

} // namespace appsrv
