#pragma once
// The PostgreSQL backend, for many users on one database server. The server
// itself checks the password (the role name is the user code of the users
// table). Client command text runs on a second connection, signed in as the
// same user, that takes the reader role zorvik_lector (SET ROLE): it may only
// read the module's tables, and row-level security lets through only the rows
// of the user's companies (by session_user, which SET ROLE leaves alone).
// There the text goes through PgCommandReader.
#include "appserver/DbConnection.h"
#include "appserver/Driver.h"
#include "appserver/postgresql/PgCommandReader.h"
#include "appserver/postgresql/PgRecordReader.h"

#include <memory>

namespace appsrv {

struct PgAddress {
    QString host;
    int port = 5432;
    QString database;
};

// `server` is "host[:port]", `alias` the database name.
PgAddress pgAddress(const zorvik::ConnectionParams& params);

// libpq's own connection under a Qt PostgreSQL connection; throws UserError
// when the driver does not give it.
PGconn* libpqConnection(QSqlDatabase& db);

class PgDriver final : public Driver {
public:
    explicit PgDriver(const zorvik::ConnectionParams& params);
    ~PgDriver() override;

    // Opens both connections again (after the server restarted or a
    // connection was lost) with the password libpq kept for the old ones,
    // taken from them before they are finished, and sets their sessions up
    // as at sign-in; what others prepared on the old read-write connection
    // (the providers' write statements) must be prepared again. Throws
    // UserError when no connection is left to take it from, or the server
    // refuses.
    void reconnect();

    // Connects for maintenance tools, without looking the user up.
    static void openMaintenance(DbConnection& connection, const zorvik::ConnectionParams& params);

    void readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into) override;
    void readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows) override;
    QSqlDatabase& database() override { return rw_->db(); }
    // Qt's view of the reader connection.
    QSqlDatabase& readOnlyDatabase() { return ro_->db(); }
    bool postgresLexing() const override { return true; }
    // The reader's session makes every transaction read only, with its
    // timeouts (PgCommandReader): a read needs no bracket of its own.
    void beginRead() override {}
    void endRead() noexcept override {}
    void beginWrite() override;
    void commitWrite() override;
    void rollbackWrite() noexcept override;
    Failure classify(const QSqlError& error) const override;
    QString nullSafeEqual() const override { return QStringLiteral("IS NOT DISTINCT FROM"); }
    QString caseInsensitiveLike() const override { return QStringLiteral("ILIKE"); }
    QString storedDateTime(const QString& column) const override;
    QString selectedDateTime(const QString& column) const override { return column; } // PgRecordReader
    bool fixedTextIgnoresTrailingBlanks() const override { return true; }
    QString clockExpression() const override { return QStringLiteral("LOCALTIMESTAMP(3)"); }
    QDateTime serverTime() override;
    const zorvik::SessionInfo& session() const override { return session_; }

private:
    static void run(QSqlQuery& q, const char* statement);
    // The reader's session on its open connection, and the write control.
    void startReader();

    std::unique_ptr<DbConnection> rw_;
    std::unique_ptr<DbConnection> ro_;
    std::unique_ptr<QSqlQuery> rwControl_; // BEGIN / COMMIT / ROLLBACK
    std::unique_ptr<PgCommandReader> reader_;
    std::unique_ptr<PgRecordReader> records_;
    zorvik::SessionInfo session_;
};

} // namespace appsrv
