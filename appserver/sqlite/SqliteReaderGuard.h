#pragma once
// What SQLite itself enforces on the reader connection (opened read-only),
// beyond sqlite3_stmt_readonly:
//  - an authorizer that refuses, while client text is compiled, anything but
//    reading: ATTACH / DETACH, a PRAGMA with a value, writes, schema changes,
//    transactions, functions with effects (load_extension, readfile,
//    writefile, edit, fts3_tokenizer), and the password columns of GN_USUAR;
//  - the signed-in user's companies: temporary views, named as the company
//    tables and so found first, let through only the rows of the companies
//    GN_UEMPR gives the user. Those tables of the main schema are read only
//    by a text that SqliteTextChecker compiles without reading them, so
//    that the reads are the views' own whatever the text names its common
//    table expressions, subqueries and aliases;
//  - a progress handler that interrupts a read running past its deadline.
#include "appserver/sqlite/SqliteTextChecker.h"

#include <QDeadlineTimer>
#include <QString>
#include <optional>
#include <utility>

struct sqlite3;

namespace appsrv {

class SqliteReaderGuard {
public:
    // Installs the guard on `db` (which must outlive it) for `userCode`.
    // `openName` is the name `db` was opened with (a URI of a read-only
    // file), so that the checker opens the file the same way; empty: the
    // file's own name. Throws UserError.
    SqliteReaderGuard(sqlite3* db, const QString& userCode, const QString& openName = {});
    ~SqliteReaderGuard();
    SqliteReaderGuard(const SqliteReaderGuard&) = delete;
    SqliteReaderGuard& operator=(const SqliteReaderGuard&) = delete;

    // The read about to run may take until the read timeout. The clock is
    // read at the first progress call (a thousand steps in), so that the
    // common short read, which never gets there, does not read it at all.
    void startRead()
    {
        reading_ = true;
        timed_ = false;
    }
    void endRead() { reading_ = false; }

    // True once after a statement failed to compile because the authorizer
    // refused it (SQLite reports most of those as plain errors).
    bool takeRefusal() { return std::exchange(refused_, false); }

    // While it lives, `text` is the client text the reader compiles (and
    // compiles again when the schema changed): the only one that may read
    // the company tables, through the views, once the checker admits it.
    class Compiling {
    public:
        Compiling(SqliteReaderGuard& guard, const QString& text)
            : guard_(guard)
        {
            guard_.compiling_ = &text;
            guard_.admitted_.reset();
        }
        ~Compiling() { guard_.compiling_ = nullptr; }
        Compiling(const Compiling&) = delete;
        Compiling& operator=(const Compiling&) = delete;

    private:
        SqliteReaderGuard& guard_;
    };

private:
    static int authorize(void* self, int action, const char* a1, const char* a2, const char* a3, const char* inner);
    static int authorizeCheck(void* self, int action, const char* a1, const char* a2, const char* a3,
                              const char* inner);
    static int verdict(int action, const char* a1, const char* a2, const char* a3);
    static int progress(void* self);
    bool admitted();

    sqlite3* const db_;
    const int timeoutSeconds_;
    bool settingUp_ = true; // our own statements, while the views are made
    std::unique_ptr<SqliteTextChecker> checker_;
    const QString* compiling_ = nullptr;
    std::optional<bool> admitted_; // the checker's word on compiling_, once asked
    bool refused_ = false;
    bool reading_ = false;
    bool timed_ = false; // deadline_ set for the read under way
    QDeadlineTimer deadline_;
};

} // namespace appsrv
