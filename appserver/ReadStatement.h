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
#include "appserver/sqlite/SqliteReadBudget.h"
#include "components/DataPacket.h"
#include "components/SameValue.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace appsrv {

class ReadStatement {
public:
    // Prepares `text` on `db`, the reader connection of `driver` (which
    // brackets each run and words its failures). Throws UserError.
    ReadStatement(Driver& driver, sqlite3* db, const QString& text);
    ~ReadStatement();
    ReadStatement(const ReadStatement&) = delete;
    ReadStatement& operator=(const ReadStatement&) = delete;

    // What the run reads replaces what `into` held.
    void run(const Bindings& bindings, zorvik::PacketSink into);

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* st) const;
    };
    int parameterIndex(qsizetype position, const QString& placeholder);
    void bind(qsizetype position, const Binding& b);
    [[noreturn]] void fail(const QString& what) const;
    QVariant value(int column, zorvik::FieldType type);
    void put(int column, zorvik::FieldType type, zorvik::TypedColumn& out);

    Driver& driver_;
    sqlite3* const db_;
    const QString text_;
    // What each parameter (by index) holds since it was bound last: the
    // value, and the bytes of a text, which the statement reads in place
    // (finalized before they go). A run that binds the same value again
    // leaves the binding as it is.
    struct Bound {
        QVariant value;
        QByteArray text;
    };
    std::vector<Bound> bound_;
    std::unique_ptr<sqlite3_stmt, Finalizer> st_;
    std::vector<std::pair<QString, int>> parameters_; // placeholder and its index, in binding order
    std::optional<ColumnSet> described_;
    DateTimeReader dates_;
    SqliteReadBudget budget_; // of the current run
};

// Prepared read statements of one reader connection, by statement text.
// Bounded: a client that sends ever new texts (criteria typed into a
// lookup) does not make it grow without end.
class ReadStatementCache {
public:
    ReadStatementCache(Driver& driver, sqlite3* db);
    ReadStatement& get(const QString& text);

private:
    static constexpr size_t kMaxEntries = 64;
    Driver& driver_;
    sqlite3* const db_;
    std::unordered_map<QString, std::unique_ptr<ReadStatement>> entries_;
    zorvik::LastFound<ReadStatement> last_; // the statement run last
};

} // namespace appsrv
