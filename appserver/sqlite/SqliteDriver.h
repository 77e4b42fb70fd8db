#pragma once
// The embedded backend: one SQLite file (WAL journal, foreign keys on),
// created with the schema and the demo data on first use. Client command
// text runs on a second connection opened read-only, guarded by
// SqliteReaderGuard (authorizer, the user's companies, a deadline), and each
// prepared statement is checked not to write. Sign-in against the users
// table's password hashes (PasswordHash.h). A file the user may only read,
// or one in a folder the user may not write, opens read-only: it is read as
// any other, and every write is refused with a message that says so.
#include "appserver/DbConnection.h"
#include "appserver/Driver.h"
#include "appserver/sqlite/SqliteReadConnection.h"
#include "appserver/sqlite/SqliteRecordReader.h"
#include "appserver/sqlite/SqliteStreams.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace appsrv {

class SqliteDriver final : public Driver {
public:
    // What opening does with a file that is not there, or is empty.
    enum class MissingFile {
        CreateDemo,  // create it (0600, in 0700 folders) with the schema and the demo data
        CreateEmpty, // create it as CreateDemo does, without any table
        Refuse,      // refuse it with a clear message
    };

    // Opens `file` and signs `user` in; throws UserError with a clear
    // message when either fails.
    SqliteDriver(const QString& file, MissingFile missing, const QString& user, const QString& password);

    // Opens `file` for maintenance tools, doing with a new file what
    // `missing` says; no sign-in. The connection is the caller's.
    static void openMaintenance(DbConnection& connection, const QString& file,
                                MissingFile missing = MissingFile::CreateDemo);

    ~SqliteDriver() override;

    void readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into) override;
    void readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows) override;
    std::unique_ptr<RowCursor> streamCommand(const StatementScan& scan, const Bindings& bindings,
                                             QList<zorvik::ColumnDef>& columns) override;
    std::unique_ptr<RowCursor> streamRecords(const QString& text, const Bindings& bindings,
                                             const TableDef& table) override;
    QSqlDatabase& database() override { return rw_->db(); }
    bool postgresLexing() const override { return false; }
    void beginRead() override { reader_->guard().startRead(); }
    void endRead() noexcept override { reader_->guard().endRead(); }
    void beginWrite() override;
    void commitWrite() override;
    void rollbackWrite() noexcept override;
    void setHistoryBatch(const QString& batch) override;
    Failure classify(const QSqlError& error) const override;
    // Bound on the statement's own handle: Qt names every position it binds.
    bool execBound(QSqlQuery& q, const QVariantList& values, QSqlError& error) override;
    QString nullSafeEqual() const override { return QStringLiteral("IS"); }
    QString comparableDateTime(const QString& expression) const override
    {
        return QStringLiteral("julianday(%1)").arg(expression);
    }
    QString caseInsensitiveLike() const override { return QStringLiteral("LIKE"); }
    QString clockExpression() const override
    {
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    }
    QDateTime serverTime() override;
    const zorvik::SessionInfo& session() const override { return session_; }

private:
    void exec(const char* statement);
    struct Finalizer {
        void operator()(sqlite3_stmt* st) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;
    // Runs one of the statements on GN_HISES, prepared once, with `value`
    // bound when it is not null.
    void execHistory(Statement& statement, const char* text, const QString& value = {});

    SqliteStreamConnections::Lease streamConnection(SqliteReadConnection::Use use);

    std::unique_ptr<DbConnection> rw_;
    std::unique_ptr<SqliteReadConnection> reader_; // of client command text
    std::unique_ptr<SqliteRecordReader> records_;  // on rw_
    // Made from a unique_ptr: make_shared would keep the module from unloading.
    std::shared_ptr<SqliteStreamConnections> streams_{std::make_unique<SqliteStreamConnections>()};
    QString file_;     // as opened by the connections
    QString openName_; // the file's name, or its read-only URI
    zorvik::SessionInfo session_;
    // What the history triggers read inside a write transaction
    // (GN_HISES): the user and the batch set, and the row cleared. After
    // the connection: they are finalized before it closes.
    Statement historyUser_;
    Statement historyBatch_;
    Statement historyClear_;
    // The file as the user names it, when the user may only read it: the
    // screen browses it, and every write is refused before it starts.
    QString readOnlyFile_;
};

} // namespace appsrv
