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

    // The same read a slice at a time, one read at a time: start binds the
    // values and steps to the first row; each step appends about `maxRows`
    // rows (false once the last is in); finish ends the read wherever it is
    // (also after a step that threw), releasing the file's read lock.
    void start(const QString& text, const Bindings& bindings);
    bool step(StoredRowWriter& rows, int maxRows);
    void finish() noexcept;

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
    // The read under way: its statement (in statements_, which only start
    // changes), its text and the outcome of its last step.
    sqlite3_stmt* current_ = nullptr;
    QString text_;
    int rc_ = 0;
};

} // namespace appsrv
