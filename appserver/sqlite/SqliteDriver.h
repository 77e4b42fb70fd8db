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
#include "appserver/ReadStatement.h"
#include "appserver/sqlite/SqliteReaderGuard.h"
#include "appserver/sqlite/SqliteRecordReader.h"

#include <memory>

struct sqlite3;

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
    QString readFailure(const QSqlError& error) const override;
    QSqlDatabase& database() override { return rw_->db(); }
    bool postgresLexing() const override { return false; }
    void beginRead() override { guard_->startRead(); }
    void endRead() noexcept override { guard_->endRead(); }
    void beginWrite() override;
    void commitWrite() override;
    void rollbackWrite() noexcept override;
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

    struct Closer {
        void operator()(sqlite3* db) const;
    };

    std::unique_ptr<DbConnection> rw_;
    // The reader connection, the server's alone: opened without SQLite's
    // per-call locking, as one thread only ever uses it.
    std::unique_ptr<sqlite3, Closer> reader_;
    // Declared after the connection: they go first.
    std::unique_ptr<SqliteReaderGuard> guard_;
    std::unique_ptr<ReadStatementCache> commands_;
    std::unique_ptr<SqliteRecordReader> records_;
    zorvik::SessionInfo session_;
    // The file as the user names it, when the user may only read it: the
    // screen browses it, and every write is refused before it starts.
    QString readOnlyFile_;
};

} // namespace appsrv
