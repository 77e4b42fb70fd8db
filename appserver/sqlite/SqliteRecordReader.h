#pragma once
// The record providers' reads on SQLite's read-write connection, stepped
// through the sqlite3 C API straight into the packet's typed columns
// (StoredRowWriter). Statements are prepared once per text and reset after
// every run, so that no read stays open nor holds the file's read lock.
#include "appserver/Driver.h"
#include "appserver/TextCache.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace appsrv {

class StoredRowWriter;

class SqliteRecordReader {
public:
    // `db` stays the caller's and must outlive the reader.
    explicit SqliteRecordReader(sqlite3* db);
    ~SqliteRecordReader();
    SqliteRecordReader(const SqliteRecordReader&) = delete;
    SqliteRecordReader& operator=(const SqliteRecordReader&) = delete;

    // Throws UserError, in the words of the failed step.
    void read(const QString& text, const Bindings& bindings, StoredRowWriter& rows);

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* st) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;
    sqlite3_stmt* statement(const QString& text);
    [[noreturn]] void fail(const QString& what, const QString& text) const;

    static constexpr size_t kMaxStatements = 64; // each combination of filters is one
    sqlite3* const db_;
    TextCache<Statement> statements_{kMaxStatements};
};

} // namespace appsrv
