#pragma once
// One database backend of the application server: its two connections, the
// few points where the SQL dialects differ, how failures are told apart and
// who signed in. Providers and methods work only through this interface.
#include "appserver/RowCursor.h"
#include "appserver/SqlText.h"
#include "components/DataPacket.h"
#include "components/RemoteServer.h"
#include "components/UserError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <memory>
#include <utility>

namespace appsrv {

enum class Failure { Other, DuplicateKey, ForeignKey, NotNull, ReadOnly, Busy };

// Columns of an executed query. `settled` is false when some type could not be
// taken from the declared types and was guessed from the values at hand, so
// that the next run describes the columns again.
struct ColumnSet {
    QList<zorvik::ColumnDef> columns;
    bool settled = true;
};

// One value of a statement, by its placeholder. It holds its value, or, for
// one read, borrows one that its caller keeps while the read runs (a
// client's param, a server's own value) instead of copying it. Only the
// BindingLoans of a read lend a value, and they end every loan when the read
// ends: a binding kept from read to read never refers to a value of a read
// before.
class Binding {
public:
    Binding() = default;
    Binding(QString name, QVariant v)
        : placeholder(std::move(name)),
          value(std::move(v))
    {}

    QString placeholder; // without the colon
    QVariant value;      // the value bound, unless one is borrowed
    // What is bound: valid while the read runs; whoever keeps it longer
    // keeps a copy.
    const QVariant& bound() const { return borrowed_ ? *borrowed_ : value; }
    bool borrows() const { return borrowed_ != nullptr; }

private:
    friend class BindingLoans;
    const QVariant* borrowed_ = nullptr;
};
// A statement's few values, held without allocating.
using Bindings = QVarLengthArray<Binding, 8>;

// The values lent to `bindings` for one read, in a scope of that read: made
// when the bindings are filled, it ends every loan when it goes, however
// the read ends.
class BindingLoans {
public:
    explicit BindingLoans(Bindings& bindings) noexcept
        : bindings_(bindings)
    {
        Q_ASSERT(std::none_of(bindings_.begin(), bindings_.end(), [](const Binding& b) { return b.borrows(); }));
    }
    ~BindingLoans()
    {
        for (Binding& b : bindings_)
            b.borrowed_ = nullptr;
    }
    BindingLoans(const BindingLoans&) = delete;
    BindingLoans& operator=(const BindingLoans&) = delete;

    // Binding `i` binds `value`, which the caller keeps until this scope ends.
    void lend(qsizetype i, const QVariant& value) noexcept { bindings_[i].borrowed_ = &value; }

private:
    Bindings& bindings_;
};

class StoredRowWriter;
struct TableDef;

class Driver {
public:
    virtual ~Driver();

    // Runs client command text (every lookup and command-text provider) on
    // the connection kept for it, where the database itself refuses a write
    // or a second statement. `bindings` follow `scan.placeholders`; their
    // values may be borrowed for this call only (Binding). Throws UserError
    // with one clear message. What it read replaces what `into` held.
    virtual void readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into) = 0;

    // Runs a record provider's read (`text` with ":name" placeholders, bound
    // by name) on the read-write connection and hands every value of every
    // row to `rows`, in the order of the statement's columns. Throws
    // UserError naming the step that failed.
    virtual void readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows) = 0;

    // The same reads as a stream (RowCursor), each on a connection of its
    // own kind: command text as the reader reads it, with the same checks
    // of what the user may see, its columns put in `columns` at once; a
    // record provider's read as the read-write connection's user reads it,
    // into the typed columns of `table`'s rows. The values are bound before
    // they return. Throws UserError.
    virtual std::unique_ptr<RowCursor> streamCommand(const StatementScan& scan, const Bindings& bindings,
                                                     QList<zorvik::ColumnDef>& columns) = 0;
    virtual std::unique_ptr<RowCursor> streamRecords(const QString& text, const Bindings& bindings,
                                                     const TableDef& table) = 0;

    // A clear message for a read the database refused (a write, a busy
    // database, a timeout, data the reader may not see); empty when the
    // database's own words say it best.
    virtual QString readFailure(const QSqlError& error) const;

    // Read-write connection: record writes and the server's own statements.
    virtual QSqlDatabase& database() = 0;

    // True where the dialect has dollar quoting and nested comments
    // (PostgreSQL), for the statement scanner.
    virtual bool postgresLexing() const = 0;

    // Brackets every read on the read-only connection.
    virtual void beginRead() = 0;
    virtual void endRead() noexcept = 0;

    // Write transaction on the read-write connection.
    virtual void beginWrite() = 0;
    virtual void commitWrite() = 0;
    virtual void rollbackWrite() noexcept = 0;
    // The batch (an import) that the history records for the changes of the
    // write transaction under way; it ends with the transaction. Throws
    // UserError.
    virtual void setHistoryBatch(const QString& batch) = 0;

    virtual Failure classify(const QSqlError& error) const = 0;

    // Before each action of a client: a connection the server ended since
    // the last one is opened again. Throws UserError when it cannot be.
    virtual void resume() {}
    // After each action, whatever its outcome.
    virtual void endAction() noexcept {}
    // Runs the prepared write `q` with `values` bound by position (from 0);
    // false, with the database's error in `error`, when it fails. Through
    // Qt by default; a driver may bind them on its own handle, as Qt would.
    virtual bool execBound(QSqlQuery& q, const QVariantList& values, QSqlError& error);
    // Whether a connection is known to be lost, after an action failed.
    virtual bool connectionLost() { return false; }
    // Changes whenever the read-write connection is opened again: what was
    // prepared on it before is gone.
    virtual unsigned generation() const { return 0; }
    // The connections kept for the next stream are closed: one of them was
    // found lost, and those kept beside it likely went the same way.
    virtual void forgetStreamConnections() noexcept {}
    // Before the server's statements are freed: what Qt's driver left unread
    // on a connection is read within the limit, or the connection dropped,
    // so that freeing them cannot wait on a network gone silent.
    virtual void beforeClose() noexcept {}

    // Comparison that treats two nulls as equal.
    virtual QString nullSafeEqual() const = 0;
    // A date-time expression as it is compared in a where-clause: SQLite
    // stores text, and the same instant may have been written in another
    // text form by another program.
    virtual QString comparableDateTime(const QString& expression) const { return expression; }
    // A date-time column as the database holds it, for reading it and for
    // finding the row again by it: SQLite's stored text (or number), as
    // another program wrote it; on PostgreSQL the canonical text, or the
    // server's own for what that cannot show (infinity, dates before Christ).
    virtual QString storedDateTime(const QString& column) const { return column; }
    // The same column as a record read selects it: its stored form, unless
    // the driver's record reader makes that form itself of what the
    // database sends (PostgreSQL's printed timestamps), which spares the
    // database the formatting of every row.
    virtual QString selectedDateTime(const QString& column) const { return storedDateTime(column); }
    // True where fixed text compares without its trailing blanks (CHAR on
    // PostgreSQL), so that the padding is no difference.
    virtual bool fixedTextIgnoresTrailingBlanks() const { return false; }
    // Begins-with comparison that ignores letter case.
    virtual QString caseInsensitiveLike() const = 0;

    // The database's clock as an expression of a statement, in the stored
    // form of a date-time column: the time a write stamps and serverTime reads.
    virtual QString clockExpression() const = 0;
    virtual QDateTime serverTime() = 0;
    virtual const zorvik::SessionInfo& session() const = 0;
};

// Longest a read of command text may run or wait for a lock, in seconds:
// ZORVIK_READ_TIMEOUT, 5 unless set to a whole number from 1 to 3600.
int readTimeoutSeconds();

// The refusal of a failed statement: what failed, with advice, for the
// user; the database's own words, its error code and the statement (values
// are bound, so none appear in it) as the detail.
[[nodiscard]] zorvik::UserError statementFailure(const QString& what, const QSqlError& error, const QString& statement);
// The detail alone, for a refusal in other words.
QString statementDetail(const QSqlError& error, const QString& statement);

} // namespace appsrv
