#include "appserver/postgresql/PgDriver.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Refusals.h"
#include "appserver/Schema.h"
#include "appserver/postgresql/PgConnect.h"
#include "appserver/postgresql/PgExchange.h"
#include "appserver/postgresql/PgPassword.h"
#include "appserver/postgresql/PgSessionLimits.h"
#include "appserver/postgresql/PgSslMode.h"
#include "appserver/postgresql/PgTypes.h"
#include "components/Secret.h"
#include "components/UserError.h"

#include <QSqlDriver>
#include <QTimeZone>
#include <libpq-fe.h>

#include <algorithm>
#include <thread>

namespace appsrv {

using zorvik::DataPacket;
using zorvik::UserError;

namespace {

// How often a writer left on a standby looks for a primary again.
constexpr std::chrono::seconds kPrimaryLookupPause{2};

QVariantList boundValues(const Bindings& bindings)
{
    QVariantList values;
    values.reserve(bindings.size());
    for (const Binding& b : bindings)
        values.append(b.bound());
    return values;
}

zorvik::SessionInfo lookUpUser(QSqlDatabase& db)
{
    QSqlQuery q(db);
    const QString text = QStringLiteral(
        "SELECT COD_USUA, NOM_USUA, TIP_USUA, CURRENT_USER FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(CURRENT_USER)");
    if (!q.exec(text)) {
        if (q.lastError().nativeErrorCode() == QLatin1String("42P01"))
            throw UserError(
                QStringLiteral("La base de datos %1 no tiene las tablas de Zorvik.").arg(db.databaseName()));
        throw statementFailure(QStringLiteral("No se pudo validar el usuario"), q.lastError(), text);
    }
    if (!q.next())
        throw UserError(
            QStringLiteral("El usuario %1 no está registrado en la tabla de usuarios de Zorvik.").arg(db.userName()));
    return {rightTrimmed(q.value(0).toString()), rightTrimmed(q.value(1).toString()),
            rightTrimmed(q.value(2).toString())};
}

// Notes whether the server sent a warning while it lives on `conn`, and
// passes every notice on to libpq's receiver as before (which hands it to
// Qt's driver's processor).
class ServerWarnings {
public:
    explicit ServerWarnings(PGconn* conn)
        : conn_(conn),
          previous_(PQsetNoticeReceiver(conn, &ServerWarnings::receive, this))
    {}
    ~ServerWarnings() { PQsetNoticeReceiver(conn_, previous_, nullptr); }
    ServerWarnings(const ServerWarnings&) = delete;
    ServerWarnings& operator=(const ServerWarnings&) = delete;
    bool seen() const { return seen_; }

private:
    static void receive(void* self, const PGresult* r)
    {
        auto* w = static_cast<ServerWarnings*>(self);
        const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
        w->seen_ = w->seen_ || (severity && qstrcmp(severity, "WARNING") == 0);
        if (w->previous_)
            w->previous_(nullptr, r);
    }

    PGconn* const conn_;
    const PQnoticeReceiver previous_;
    bool seen_ = false;
};

} // namespace

PGconn* libpqConnection(QSqlDatabase& db)
{
    if (PGconn* conn = libpqHandle(db))
        return conn;
    throw UserError(QStringLiteral("El controlador de PostgreSQL no da acceso a su conexión libpq."));
}

PgAddress pgAddress(const zorvik::ConnectionParams& params)
{
    PgAddress a;
    QStringList hosts;
    QStringList ports;
    for (const QString& each : params.server.split(QLatin1Char(','))) {
        const QString server = each.trimmed();
        const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
        const QString host = ok ? server.left(colon) : server;
        hosts << (host.isEmpty() ? QStringLiteral("localhost") : host);
        ports << QString::number(ok ? port : 5432);
    }
    a.host = hosts.join(QLatin1Char(','));
    a.port = ports.first().toInt();
    a.ports = ports.join(QLatin1Char(','));
    a.database = params.alias.trimmed();
    return a;
}

PgDriver::PgDriver(const zorvik::ConnectionParams& params)
    : rw_(std::make_unique<DbConnection>(QStringLiteral("QPSQL"))),
      ro_(std::make_unique<DbConnection>(QStringLiteral("QPSQL"))),
      standbyReads_(PgStandbyReads::fromEnvironment())
{
    params_ = params;
    params_.password.clear();
    const PgSessionLimits limits = PgSessionLimits::fromEnvironment();
    // The server's statement limit stops short of a commit's wait for its
    // synchronous standbys: the module bounds that wait itself.
    if (limits.statementMs > 0)
        commitLimit_ = std::min(commitLimit_, std::chrono::milliseconds(limits.statementMs));
    pgConfigure(*rw_, params, limits.connectOption());
    writerOnStandby_ = pgOpenOn(rw_->db(), params.password, PgTarget::ReadWrite);
    startReadWrite();
    session_ = lookUpUser(rw_->db());
    pgConfigure(*ro_, params, limits.connectOption(QStringLiteral("-c default_transaction_read_only=on")));
    pgOpenOn(ro_->db(), params.password, readerTarget());
    startReader();
}

PgTarget PgDriver::readerTarget() const
{
    return standbyReads_.preferStandby ? PgTarget::PreferStandby : PgTarget::Primary;
}

void PgDriver::startReadWrite()
{
    pgUseClientTimeZone(rw_->db());
    PGconn* c = libpqConnection(rw_->db());
    rwSocket_ = PQsocket(c);
    watchdog_.watch(rwSocket_);
    records_ = std::make_unique<PgRecordReader>(c);
    ++generation_; // what was prepared on the connection before is gone
}

void PgDriver::startReader()
{
    pgUseClientTimeZone(ro_->db());
    PGconn* reader = libpqConnection(ro_->db());
    roSocket_ = PQsocket(reader);
    watchdog_.watch(roSocket_);
    pgBecomeReader(reader, session_.userCode);
    reader_ = std::make_unique<PgCommandReader>(reader);
}

PGconn* PgDriver::openHandle(DbConnection& c)
{
    return c.db().isOpen() ? libpqConnection(c.db()) : nullptr;
}

void PgDriver::reopenLost(DbConnection& c)
{
    // The password is libpq's copy in a connection still held, lost or not,
    // taken before it is finished (the sign-in wiped the one Qt was given);
    // it is kept here only while a connection could not be opened again.
    if (std::optional<QString> kept = keptPassword()) {
        zorvik::wipe(retryPassword_);
        retryPassword_ = std::move(*kept);
    }
    if (retryPassword_.isEmpty())
        throw UserError(QStringLiteral("Se perdió la conexión con el servidor PostgreSQL y no queda ninguna de la "
                                       "que tomar su contraseña; cierre la pantalla y vuelva a entrar."));
    // libpq may have closed the socket already: the number watched is forgotten.
    int& watched = &c == rw_.get() ? rwSocket_ : roSocket_;
    watchdog_.forget(watched);
    watched = -1;
    if (&c == rw_.get())
        writerOnStandby_ = pgOpenOn(c.db(), retryPassword_, PgTarget::ReadWrite);
    else
        pgOpenOn(c.db(), retryPassword_, readerTarget());
    if (rw_->db().isOpen() && ro_->db().isOpen())
        zorvik::wipe(retryPassword_);
}

void PgDriver::resume()
{
    watchdog_.begin();
    pgFinishPending(openHandle(*rw_));
    pgFinishPending(openHandle(*ro_));
    // A writer left on a standby while no primary answered: the standby may
    // have been promoted meanwhile, or another server become the primary,
    // which is looked for now and then only: a host out of reach may take
    // the whole connect timeout to say so.
    if (writerOnStandby_ && !pgLost(openHandle(*rw_)))
        writerOnStandby_ = pgOnStandby(openHandle(*rw_));
    const auto now = std::chrono::steady_clock::now();
    if ((writerOnStandby_ && now >= nextPrimaryLookup_) || pgGoneWhileIdle(openHandle(*rw_))) {
        records_.reset();
        reopenLost(*rw_);
        startReadWrite();
        nextPrimaryLookup_ = now + kPrimaryLookupPause;
    }
    if (pgGoneWhileIdle(openHandle(*ro_))) {
        reader_.reset();
        reopenLost(*ro_);
        startReader();
    }
}

bool PgDriver::connectionLost()
{
    return pgLost(openHandle(*rw_)) || pgLost(openHandle(*ro_));
}

void PgDriver::readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into)
{
    if (!reader_)
        throw pgLostConnection({});
    if (!unseenCommit_.isEmpty())
        awaitReplay();
    reader_->run(scan.numbered, boundValues(bindings), into);
}

std::optional<QString> PgDriver::keptPassword()
{
    for (DbConnection* each : {rw_.get(), ro_.get()})
        if (std::optional<QString> kept = each->db().isOpen() ? libpqPassword(each->db()) : std::nullopt;
            kept && !kept->isEmpty())
            return kept;
    return std::nullopt;
}

PgStreamConnections::Lease PgDriver::streamConnection(StreamKind kind)
{
    return streams_->lease(
        kind,
        [&] {
            // The password as libpq holds it for the connections of the
            // session, for as long as the new one takes to sign in.
            zorvik::ConnectionParams params = params_;
            params.password = keptPassword().value_or(QString());
            if (params.password.isEmpty())
                throw pgLostConnection(QStringLiteral("Sin conexión de la que tomar la contraseña."));
            struct Wipe {
                QString& password;
                ~Wipe() { zorvik::wipe(password); }
            } const wiping{params.password};
            // Records are read where they are written; command text where
            // the reader reads.
            const PgTarget target = kind == StreamKind::Records ? PgTarget::ReadWrite : readerTarget();
            return std::make_unique<PgStreamConnection>(kind, params, session_.userCode, target);
        },
        [](const PgStreamConnection& c) { return c.fit(); });
}

std::unique_ptr<RowCursor> PgDriver::streamCommand(const StatementScan& scan, const Bindings& bindings,
                                                   QList<zorvik::ColumnDef>& columns)
{
    if (!unseenCommit_.isEmpty())
        awaitReplay();
    return pgCommandStream(streamConnection(StreamKind::Command), scan.numbered, boundValues(bindings), columns);
}

std::unique_ptr<RowCursor> PgDriver::streamRecords(const QString& text, const Bindings& bindings, const TableDef& table)
{
    return pgRecordStream(streamConnection(StreamKind::Records), text, bindings, table);
}

void PgDriver::awaitReplay()
{
    // The commit shows on a hot standby once replayed there; till then its
    // transaction is unknown to it or in progress.
    const QByteArray ask = "SELECT pg_xact_status('" + unseenCommit_ + "'::xid8)";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(standbyReads_.maxLagMs);
    for (;;) {
        PGconn* c = openHandle(*ro_);
        if (!pgOnStandby(c))
            break;
        const PgResult r = pgExec(c, ask.constData());
        if (PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1 &&
            qstrcmp(PQgetvalue(r.get(), 0, 0), "committed") == 0)
            break;
        if (std::chrono::steady_clock::now() >= until) {
            // Lagging more than allowed: the reader reads on the primary,
            // and so do the streams of command text.
            standbyReads_.preferStandby = false;
            streams_->forgetWaiting();
            reader_.reset();
            reopenLost(*ro_);
            startReader();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    unseenCommit_.clear();
}

void PgDriver::readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows)
{
    if (!records_)
        throw pgLostConnection({});
    records_->read(text, bindings, rows);
}

void PgDriver::beforeClose() noexcept
{
    for (DbConnection* each : {rw_.get(), ro_.get()}) {
        PGconn* conn = each->db().isOpen() ? libpqHandle(each->db()) : nullptr;
        if (!conn)
            continue;
        // Freeing a statement of Qt's driver is a round trip without a limit
        // of its own: one with the limit first drops a connection gone silent.
        pgFinishPending(conn);
        try {
            if (!pgLost(conn))
                pgExec(conn, "SELECT 1");
        } catch (const zorvik::UserError&) {
            // Dropped: what follows fails at once.
        }
    }
}

PgDriver::~PgDriver()
{
    // The readers before the connections they run on.
    reader_.reset();
    records_.reset();
    zorvik::wipe(retryPassword_);
}

void PgDriver::openMaintenance(DbConnection& connection, const zorvik::ConnectionParams& params)
{
    pgConfigure(connection, params, {});
    // Administration writes: a standby will not do.
    if (pgOpenOn(connection.db(), params.password, PgTarget::ReadWrite))
        throw UserError(QStringLiteral("Ningún servidor principal de PostgreSQL responde; las tareas de administración "
                                       "necesitan el principal: intente de nuevo cuando responda."));
    pgUseClientTimeZone(connection.db());
}

PGconn* PgDriver::writer()
{
    PGconn* c = openHandle(*rw_);
    if (pgLost(c))
        throw pgLostConnection({});
    return c;
}

void PgDriver::beginWrite()
{
    // The transaction's id, known before anything is sent to commit it, is
    // what settles a commit whose answer never came (settleCommit).
    PGconn* c = writer();
    if (writerOnStandby_)
        throw UserError(QStringLiteral("Solo lectura: el servidor principal no responde; sus cambios siguen en "
                                       "pantalla, intente guardarlos de nuevo en unos momentos."));
    const PgResult r = pgExec(c, "BEGIN; SELECT pg_current_xact_id()");
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1)
        refuseControl(r.get(), c, "BEGIN");
    transaction_ = QByteArray(PQgetvalue(r.get(), 0, 0));
}

void PgDriver::commitWrite()
{
    PGconn* c = writer();
    PgResult r;
    QString detail;
    bool cancelled = false;
    bool warned = false;
    {
        // Gone before a lost connection is opened again (settleCommit).
        ServerWarnings warnings(c); // written to by libpq while the commit runs
        try {
            r = pgExecWithin(c, "COMMIT", commitLimit_, cancelled);
        } catch (const UserError& e) {
            detail = e.detail(); // the server went silent; the connection is dropped
        }
        warned = warnings.seen();
    }
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK || qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0) {
        if (!pgLost(c))
            refuseControl(r.get(), c, "COMMIT"); // refused by the server: nothing is written
        settleCommit(detail.isEmpty() ? pgErrorDetail(r.get(), c, QStringLiteral("COMMIT")) : detail);
    }
    // The reader's next read shows this commit, read on a standby too.
    unseenCommit_ = transaction_;
    // What the server still waits for once the commit is written is the
    // synchronous standbys' copy: a cancel ends that wait, not the commit,
    // and the server warns so.
    if (cancelled && warned)
        throw UserError(QStringLiteral("El registro quedó guardado en el servidor principal, pero el servidor de "
                                       "respaldo no confirmó su copia; no lo guarde de nuevo: vuelva a consultar "
                                       "los registros y avise al administrador del sistema."));
}

void PgDriver::settleCommit(const QString& detail)
{
    QString why;
    switch (commitOutcome(why)) {
    case CommitOutcome::Committed:
        return;
    case CommitOutcome::Aborted:
        throw UserError(QStringLiteral("Se perdió la conexión con el servidor de base de datos antes de confirmar el "
                                       "registro; no se guardó. Intente de nuevo."),
                        detail);
    case CommitOutcome::Unknown:
        break;
    }
    throw UserError(QStringLiteral("Se perdió la conexión con el servidor de base de datos mientras se guardaba el "
                                   "registro y no se pudo confirmar si quedó guardado; vuelva a consultar los "
                                   "registros antes de intentar de nuevo."),
                    detail + QLatin1Char('\n') + why);
}

PgDriver::CommitOutcome PgDriver::commitOutcome(QString& why)
{
    const bool digits = !transaction_.isEmpty() && std::all_of(transaction_.begin(), transaction_.end(),
                                                               [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits) {
        why = QStringLiteral("Sin identificador de la transacción.");
        return CommitOutcome::Unknown;
    }
    const QByteArray ask = "SELECT pg_xact_status('" + transaction_ + "'::xid8)";
    try {
        records_.reset();
        reopenLost(*rw_);
        startReadWrite();
        // The lost session's transaction stays in progress until its server
        // process notices the loss and aborts it.
        const auto until = std::chrono::steady_clock::now() + pgProgressTimeout();
        for (;;) {
            PGconn* c = writer();
            const PgResult r = pgExec(c, ask.constData());
            const QByteArray status = PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1
                                          ? QByteArray(PQgetvalue(r.get(), 0, 0))
                                          : QByteArray();
            if (status == "committed")
                return CommitOutcome::Committed;
            if (status == "aborted")
                return CommitOutcome::Aborted;
            if (status != "in progress" || std::chrono::steady_clock::now() >= until) {
                why = pgErrorDetail(r.get(), c, QString::fromLatin1(ask));
                return CommitOutcome::Unknown;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const UserError& e) {
        why = e.detail().isEmpty() ? e.message() : e.detail();
        return CommitOutcome::Unknown;
    }
}

void PgDriver::setHistoryBatch(const QString& batch)
{
    execOrThrow(rw_->db(), QStringLiteral("SELECT set_config('zorvik.lote', ?, true)"), {batch});
}

void PgDriver::rollbackWrite() noexcept
{
    try {
        PGconn* c = openHandle(*rw_);
        if (!pgLost(c) && PQtransactionStatus(c) != PQTRANS_IDLE)
            pgExec(c, "ROLLBACK");
    } catch (...) {
        // Dropped: the server rolls the transaction back itself.
    }
}

void PgDriver::refuseControl(const PGresult* r, PGconn* c, const char* statement) const
{
    const QString detail = pgErrorDetail(r, c, QString::fromLatin1(statement));
    if (pgLost(c))
        throw pgLostConnection(detail);
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QSqlError error(QStringLiteral("QPSQL"), detail, QSqlError::TransactionError,
                          QString::fromLatin1(state ? state : ""));
    if (classify(error) == Failure::Busy)
        throw UserError(busyWriteRefusal(), detail);
    throw UserError(QStringLiteral("No se pudo completar la transacción; intente de nuevo y, si se repite, avise al "
                                   "administrador del sistema."),
                    detail);
}

Failure PgDriver::classify(const QSqlError& error) const
{
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("23505"))
        return Failure::DuplicateKey;
    if (state == QLatin1String("23503"))
        return Failure::ForeignKey;
    if (state == QLatin1String("23502"))
        return Failure::NotNull;
    if (state == QLatin1String("25006"))
        return Failure::ReadOnly;
    // A lock or a statement waited past its limit (PgSessionLimits), or the
    // server chose this transaction to give way.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01") || state == QLatin1String("55P03") ||
        state == QLatin1String("57014"))
        return Failure::Busy;
    return Failure::Other;
}

// Builds the SQL that prints a timestamp as "2024-02-05 08:15:30.123", the form
// pgStoredTimestamp() also produces. Infinity, dates before year 1 and years from 10000 on do not
// fit its four-digit year and keep the server's own text. The column goes into the SQL as it
// stands, so it must already be a valid expression.
QString PgDriver::storedDateTime(const QString& column) const
{
    return QStringLiteral("CASE WHEN isfinite(%1) AND %1 >= TIMESTAMP '0001-01-01' AND %1 < TIMESTAMP '10000-01-01' "
                          "THEN to_char(%1, 'YYYY-MM-DD HH24:MI:SS.MS') ELSE CAST(%1 AS TEXT) END")
        .arg(column);
}

QDateTime PgDriver::serverTime()
{
    QSqlQuery q(rw_->db());
    if (!q.exec(QStringLiteral("SELECT ") + clockExpression()) || !q.next())
        throw statementFailure(QStringLiteral("No se pudo leer la fecha del servidor"), q.lastError(), q.lastQuery());
    const QVariant v = q.value(0);
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : parseStoredDateTime(v.toString());
}

} // namespace appsrv
