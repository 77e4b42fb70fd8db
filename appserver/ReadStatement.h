#pragma once
// A read statement of client command text on SQLite's reader connection,
// prepared once and stepped directly through the sqlite3 C API: bound by
// placeholder name, its columns described on the first run, and reset after
// every run so that no read stays open (nor holds the file's read lock).
// It refuses, when prepared, a second statement, a statement that would
// write and one without result columns; what else may not run, the reader
// guard of the connection refuses (sqlite/SqliteReaderGuard.h).
#include "appserver/DateTimeReader.h"
#include "appserver/Driver.h"
#include "appserver/TextCache.h"
#include "appserver/sqlite/SqliteReadBudget.h"
#include "components/DataPacket.h"
#include "components/SameValue.h"

#include <QVarLengthArray>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace appsrv {

class SqliteReaderGuard;

class ReadStatement {
public:
    // Prepares `text` on `db`, a reader connection guarded by `guard` (which
    // times each run); `driver` words its failures. Throws UserError.
    ReadStatement(Driver& driver, SqliteReaderGuard& guard, sqlite3* db, const QString& text);
    ~ReadStatement();
    ReadStatement(const ReadStatement&) = delete;
    ReadStatement& operator=(const ReadStatement&) = delete;

    // What the run reads replaces what `into` held.
    void run(const Bindings& bindings, zorvik::PacketSink into);

    // The same run a slice at a time: start binds the values, steps to the
    // first row and gives the columns; each step appends about `maxRows`
    // rows (false once the last is in), with the read timeout for each;
    // finish ends the run wherever it is (also after a step that threw).
    void start(const Bindings& bindings, QList<zorvik::ColumnDef>& columns);
    bool step(zorvik::RowTable& rows, int maxRows);
    void finish() noexcept;

private:
    void begin(const Bindings& bindings, QList<zorvik::ColumnDef>& columns);
    bool stepRows(zorvik::RowTable& rows, int maxRows);
    struct Finalizer {
        void operator()(sqlite3_stmt* st) const;
    };
    int parameterIndex(qsizetype position, const QString& placeholder);
    void bind(qsizetype position, const Binding& b);
    [[noreturn]] void fail(const QString& what) const;
    QVariant value(int column, zorvik::FieldType type);
    void put(int column, zorvik::FieldType type, zorvik::TypedColumn& out);

    Driver& driver_;
    SqliteReaderGuard& guard_;
    sqlite3* const db_;
    const QString text_;
    // What each parameter (by index) holds since it was bound last, kept
    // from run to run. The rules that keep it sound:
    // - `value` is a copy of what was bound, never a reference to a
    //   binding's value: a binding's value lives for its run only (Binding).
    // - `text` holds the bytes of a text, which SQLite reads in place
    //   (bound without a copy of its own): they stay unchanged until the
    //   parameter is bound again, and alive until the statement is
    //   finalized, which `st_`, declared after, is first.
    // - A parameter found bound to an equal value (zorvik::unchanged) is left
    //   as it is: a reset keeps a statement's bindings. A failed bind clears
    //   `value`, so that the next run binds it again.
    // - Sized once, for every parameter of the statement: the entries, and
    //   the bytes they hold, never move.
    struct Bound {
        QVariant value;
        QByteArray text;
    };
    std::vector<Bound> bound_;
    std::unique_ptr<sqlite3_stmt, Finalizer> st_;
    std::vector<std::pair<QString, int>> parameters_; // placeholder and its index, in binding order
    std::optional<ColumnSet> described_;
    int rc_ = 0;                                   // of the last step of the run under way
    QVarLengthArray<zorvik::FieldType, 32> types_; // of the run's columns
    DateTimeReader dates_;
    SqliteReadBudget budget_; // of the current run
};

// Prepared read statements of one reader connection, by statement text
// (TextCache: bounded, the one used least recently forgotten first). A
// statement got stays valid until the next get.
class ReadStatementCache {
public:
    ReadStatementCache(Driver& driver, SqliteReaderGuard& guard, sqlite3* db);
    ReadStatement& get(const QString& text);

private:
    static constexpr size_t kMaxEntries = 64;
    Driver& driver_;
    SqliteReaderGuard& guard_;
    sqlite3* const db_;
    TextCache<ReadStatement> entries_{kMaxEntries};
};

} // namespace appsrv
