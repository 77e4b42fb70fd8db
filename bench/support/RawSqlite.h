#pragma once
// A raw sqlite3 connection for reading, tuned as the application server
// tunes its own reader: read-only, without SQLite's per-call locking (one
// thread uses it) and with the same 64 MiB page cache, so that a raw
// baseline measures the C API at its best, not a default configuration.
#include <sqlite3.h>

#include <QByteArray>

#include <memory>
#include <stdexcept>
#include <string>

namespace zorvik::bench {

struct RawSqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using RawSqlite = std::unique_ptr<sqlite3, RawSqliteCloser>;

inline RawSqlite openRawReader(const QByteArray& file)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    RawSqlite owned(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return owned;
}

// `table` read only for the companies GN_UEMPR gives `user`, as the
// reader's per-company views read it (one probe of GN_UEMPR's key a row).
inline QByteArray ofUsersCompanies(const char* table, const QByteArray& user)
{
    const std::unique_ptr<char, decltype(&sqlite3_free)> quoted(sqlite3_mprintf("%Q", user.constData()), &sqlite3_free);
    return QByteArray("(SELECT * FROM ") + table +
           " x WHERE EXISTS (SELECT 1 FROM GN_UEMPR u WHERE u.COD_USUA = " + quoted.get() +
           " AND u.COD_EMPR = x.COD_EMPR))";
}

} // namespace zorvik::bench
