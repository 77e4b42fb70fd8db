#pragma once
// The PostgreSQL backend, for many users on one database server. The server
// itself checks the password (the role name is the user code of the users
// table). Client command text runs on a second connection, signed in as the
// same user, that takes the reader role zorvik_lector (SET ROLE): it may only
// read the module's tables, and row-level security lets through only the rows
// of the user's companies (by session_user, which SET ROLE leaves alone).
// There the text goes through PgCommandReader.
// On a primary with hot standbys (several hosts in `server`), the read-write
// connection takes the primary and the reader a standby (PgStandbyReads);
// while no primary answers, both read on a standby and writes are refused.
#include "appserver/DbConnection.h"
#include "appserver/Driver.h"
#include "appserver/postgresql/PgCommandReader.h"
#include "appserver/postgresql/PgConnect.h"
#include "appserver/postgresql/PgExchange.h"
#include "appserver/postgresql/PgRecordReader.h"
#include "appserver/postgresql/PgStandbyReads.h"
#include "appserver/postgresql/PgStreams.h"
#include "appserver/postgresql/PgWatchdog.h"

#include <memory>

namespace appsrv {

struct PgAddress {
    QString host;    // libpq's list of hosts, "h1,h2", or one
    int port = 5432; // the first host's
    QString ports;   // every host's, in the same list form
    QString database;
};

// `server` is "host[:port]", or several, "host1:5432,host2:5433", for a
// primary and its standbys; `alias` the database name.
PgAddress pgAddress(const zorvik::ConnectionParams& params);

// libpq's own connection under a Qt PostgreSQL connection; throws UserError
// when the driver does not give it.
PGconn* libpqConnection(QSqlDatabase& db);

class PgDriver final : public Driver {
public:
    explicit PgDriver(const zorvik::ConnectionParams& params);
    ~PgDriver() override;

    // Connects for maintenance tools, without looking the user up.
    static void openMaintenance(DbConnection& connection, const zorvik::ConnectionParams& params);

    void readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into) override;
    void readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows) override;
    // On connections of their own (PgStreams.h), opened with the password
    // libpq kept for the connections held.
    std::unique_ptr<RowCursor> streamCommand(const StatementScan& scan, const Bindings& bindings,
                                             QList<zorvik::ColumnDef>& columns) override;
    std::unique_ptr<RowCursor> streamRecords(const QString& text, const Bindings& bindings,
                                             const TableDef& table) override;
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
    // The history's trigger reads the batch from zorvik.lote, set for the
    // transaction only; the user is the session's own.
    void setHistoryBatch(const QString& batch) override;
    // A connection the server ended while it was idle (a restart, a
    // terminated session) is opened again, with a new reader on it, with
    // the password libpq kept for the connections still held (taken from
    // them before they are finished), and its session set up as at sign-in.
    // Throws UserError when no connection is left to take it from, or the
    // server refuses.
    void resume() override;
    void endAction() noexcept override { watchdog_.end(); }
    bool connectionLost() override;
    unsigned generation() const override { return generation_; }
    void forgetStreamConnections() noexcept override { streams_->forgetWaiting(); }
    void beforeClose() noexcept override;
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
    enum class CommitOutcome { Committed, Aborted, Unknown };

    // What each connection needs after every open.
    void startReadWrite();
    void startReader();
    static PGconn* openHandle(DbConnection& c);
    // Opens `c` again after its connection was lost, unwatched meanwhile.
    void reopenLost(DbConnection& c);
    PgStreamConnections::Lease streamConnection(StreamKind kind);
    // A copy of the password libpq holds for a connection of the session,
    // for the caller to wipe; nothing when none is left to take it from.
    std::optional<QString> keptPassword();
    PGconn* writer();
    [[noreturn]] void refuseControl(const PGresult* r, PGconn* c, const char* statement) const;
    // A commit whose answer was lost: the connection is opened again and the
    // server asked what became of the transaction. Returns when it was
    // committed; throws when it was not or nobody can tell.
    void settleCommit(const QString& detail);
    CommitOutcome commitOutcome(QString& why);
    PgTarget readerTarget() const;
    // Before a read of the reader on a standby, after a commit: waits until
    // the standby shows it, or moves the reader to the primary.
    void awaitReplay();

    std::unique_ptr<DbConnection> rw_;
    std::unique_ptr<DbConnection> ro_;
    std::unique_ptr<PgCommandReader> reader_;
    std::unique_ptr<PgRecordReader> records_;
    // After the connections: it stops watching before they close.
    PgWatchdog watchdog_;
    // Made from a unique_ptr: make_shared would keep the module from unloading.
    std::shared_ptr<PgStreamConnections> streams_{std::make_unique<PgStreamConnections>()};
    zorvik::ConnectionParams params_; // without the password
    zorvik::SessionInfo session_;
    QByteArray transaction_; // id of the open write transaction
    QString retryPassword_;  // only while a lost connection is not open again
    int rwSocket_ = -1;      // as watched
    int roSocket_ = -1;
    unsigned generation_ = 0;
    PgStandbyReads standbyReads_;
    // No primary answered: the writer reads on a standby, and every write is
    // refused until a primary answers again.
    bool writerOnStandby_ = false;
    std::chrono::steady_clock::time_point nextPrimaryLookup_;
    std::chrono::milliseconds commitLimit_ = pgProgressTimeout();
    QByteArray unseenCommit_; // id of the last commit, until the reader shows it
};

} // namespace appsrv
