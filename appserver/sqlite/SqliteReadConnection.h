#pragma once
// A connection of the SQLite file opened read-only, with the page cache of
// the server's other connections: the reader of client command text (with
// its guard, SqliteReaderGuard, and the prepared statements of its texts),
// or a reader of the record providers' reads. The driver's reader is one;
// each stream reads on one of its own (StreamConnections), so that a
// statement still stepping holds its read transaction there, not where
// the client's other reads would see that old snapshot.
#include "appserver/ReadStatement.h"
#include "appserver/sqlite/SqliteReaderGuard.h"
#include "appserver/sqlite/SqliteRecordReader.h"

#include <QDeadlineTimer>
#include <memory>

struct sqlite3;

namespace appsrv {

class SqliteReadConnection {
public:
    enum class Use { Command, Records };

    // Opens `openName` (the file's name, or its read-only URI) for `use`;
    // `file` names it in messages; `userCode` is the signed-in user, whose
    // companies the command reader lets through. Throws UserError.
    SqliteReadConnection(Driver& driver, Use use, const QString& openName, const QString& file,
                         const QString& userCode);
    ~SqliteReadConnection();
    SqliteReadConnection(const SqliteReadConnection&) = delete;
    SqliteReadConnection& operator=(const SqliteReadConnection&) = delete;

    sqlite3* handle() const { return db_.get(); }
    // Use::Command only.
    SqliteReaderGuard& guard() { return *guard_; }
    ReadStatementCache& commands() { return *commands_; }
    // Use::Records only.
    SqliteRecordReader& records() { return *records_; }

    // A slice of a record read may run for the read timeout; past it, it is
    // interrupted (and refused as a timeout).
    void startSlice();
    void endSlice() noexcept { slicing_ = false; }

    // True when no statement of it is still stepping: fit for the next stream.
    bool idle() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    static int progress(void* self);

    std::unique_ptr<sqlite3, Closer> db_;
    // Declared after the connection: they go first.
    std::unique_ptr<SqliteReaderGuard> guard_;
    std::unique_ptr<ReadStatementCache> commands_;
    std::unique_ptr<SqliteRecordReader> records_;
    bool slicing_ = false;
    QDeadlineTimer deadline_;
};

} // namespace appsrv
