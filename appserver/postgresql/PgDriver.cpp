#include "appserver/postgresql/PgDriver.h"

#include "appserver/ColumnTypes.h"
#include "appserver/postgresql/PgPassword.h"
#include "appserver/postgresql/PgSessionLimits.h"
#include "appserver/postgresql/PgSslMode.h"
#include "appserver/postgresql/PgTypes.h"
#include "components/Secret.h"
#include "components/UserError.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QTimeZone>
#include <libpq-fe.h>

namespace appsrv {

using zorvik::DataPacket;
using zorvik::UserError;

namespace {

// The role client command text runs as (sql/access-postgresql.sql).
constexpr char kReaderRole[] = "zorvik_lector";

bool isAuthenticationFailure(const QSqlError& e)
{
    const QString t = e.databaseText() + e.driverText();
    return t.contains(QLatin1String("authentication failed"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive) ||
           (t.contains(QLatin1String("role"), Qt::CaseInsensitive) && t.contains(QLatin1String("does not exist"))) ||
           e.nativeErrorCode() == QLatin1String("28P01") || e.nativeErrorCode() == QLatin1String("28000");
}

// Opens `db`, configured by connect(); Qt keeps no copy of the password.
void openConnection(QSqlDatabase& db, const QString& password)
{
    if (openForgettingPassword(db, password))
        return;
    const QSqlError e = db.lastError();
    if (isAuthenticationFailure(e))
        throw UserError(QStringLiteral("Usuario o contraseña incorrectos."));
    throw UserError(QStringLiteral("No se pudo conectar con el servidor PostgreSQL %1:%2 (base de datos %3): %4")
                        .arg(db.hostName())
                        .arg(db.port())
                        .arg(db.databaseName(), e.databaseText().trimmed()));
}

// `sessionOption` is libpq's "options" of the connection, or empty.
void connect(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption)
{
    const PgAddress a = pgAddress(params);
    if (a.database.isEmpty())
        throw UserError(QStringLiteral("Falta el nombre de la base de datos PostgreSQL (alias de la conexión)."));
    QSqlDatabase& db = c.db();
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setUserName(params.user);
    QStringList options{QStringLiteral("connect_timeout=10")};
    if (const QString ssl = pgSslModeOption(); !ssl.isEmpty())
        options << ssl;
    if (!sessionOption.isEmpty())
        options << sessionOption;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    openConnection(db, params.password);
}

// Session clock in the client's time zone, so that the server's local time
// reads as the client's; timestamps printed in ISO form, which the record
// reader takes for their stored form (pgStoredTimestamp), as Qt's driver
// sets it too.
void useClientTimeZone(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT set_config('DateStyle', 'ISO', false), set_config('TimeZone', :tz, false)"));
    q.bindValue(QStringLiteral(":tz"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    q.exec(); // an unknown zone name keeps the server's, and the style Qt's driver set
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
        throw UserError(statementFailure(QStringLiteral("No se pudo validar el usuario"), q.lastError(), text));
    }
    if (!q.next())
        throw UserError(
            QStringLiteral("El usuario %1 no está registrado en la tabla de usuarios de Zorvik.").arg(db.userName()));
    return {rightTrimmed(q.value(0).toString()), rightTrimmed(q.value(1).toString()),
            rightTrimmed(q.value(2).toString())};
}

// The reader connection becomes the reader role, and is refused when the
// database lets that role switch back (set_config('role', ...) still open to
// PUBLIC: a database installed without the rights of the reader role).
void becomeReader(PGconn* conn, const QString& user)
{
    const QByteArray setRole = QByteArray("SET ROLE ") + kReaderRole;
    PGresult* r = PQexec(conn, setRole.constData());
    const bool roleOk = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!roleOk)
        throw UserError(QStringLiteral("El usuario %1 no tiene el rol de lectura %2 de Zorvik en esta base de datos; "
                                       "pida al administrador que le conceda el rol zorvik_usuario.")
                            .arg(user, QLatin1String(kReaderRole)));
    r = PQexec(conn, "SELECT has_function_privilege('pg_catalog.set_config(text,text,boolean)', 'EXECUTE')");
    const bool locked = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 'f';
    PQclear(r);
    if (!locked)
        throw UserError(QStringLiteral(
            "La base de datos no retiró a PUBLIC las funciones con efectos (set_config y otras): "
            "no está instalada con los permisos de lectura de Zorvik. Un superusuario debe instalarla de nuevo."));
}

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
    const QString server = params.server.trimmed();
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    a.host = ok ? server.left(colon) : server;
    if (ok)
        a.port = port;
    if (a.host.isEmpty())
        a.host = QStringLiteral("localhost");
    a.database = params.alias.trimmed();
    return a;
}

PgDriver::PgDriver(const zorvik::ConnectionParams& params)
    : rw_(std::make_unique<DbConnection>(QStringLiteral("QPSQL")))
{
    const PgSessionLimits limits = PgSessionLimits::fromEnvironment();
    connect(*rw_, params, limits.connectOption());
    useClientTimeZone(rw_->db());
    session_ = lookUpUser(rw_->db());
    records_ = std::make_unique<PgRecordReader>(libpqConnection(rw_->db()));
    ro_ = std::make_unique<DbConnection>(QStringLiteral("QPSQL"));
    connect(*ro_, params, limits.connectOption(QStringLiteral("-c default_transaction_read_only=on")));
    startReader();
}

void PgDriver::startReader()
{
    useClientTimeZone(ro_->db());
    PGconn* reader = libpqConnection(ro_->db());
    becomeReader(reader, session_.userCode);
    reader_ = std::make_unique<PgCommandReader>(reader);
    rwControl_ = std::make_unique<QSqlQuery>(rw_->db());
}

void PgDriver::reconnect()
{
    // What runs on the old connections goes before them.
    reader_.reset();
    records_.reset();
    rwControl_.reset();
    // From whichever connection is left: a failed reopen of the first
    // leaves the second, and its libpq copy, for the next try.
    std::optional<QString> password = libpqPassword(rw_->db());
    if (!password)
        password = libpqPassword(ro_->db());
    if (!password)
        throw UserError(QStringLiteral("Se perdió la conexión con el servidor PostgreSQL y no queda ninguna de la "
                                       "que tomar su contraseña; cierre la pantalla y vuelva a entrar."));
    const auto wipePassword = qScopeGuard([&] { zorvik::wipe(*password); });
    openConnection(rw_->db(), *password);
    useClientTimeZone(rw_->db());
    records_ = std::make_unique<PgRecordReader>(libpqConnection(rw_->db()));
    openConnection(ro_->db(), *password);
    startReader();
}

void PgDriver::readCommand(const StatementScan& scan, const Bindings& bindings, zorvik::PacketSink into)
{
    QVariantList values;
    values.reserve(bindings.size());
    for (const Binding& b : bindings)
        values.append(b.bound());
    into.take(reader_->run(scan.numbered, values));
}

void PgDriver::readRecords(const QString& text, const Bindings& bindings, StoredRowWriter& rows)
{
    records_->read(text, bindings, rows);
}

PgDriver::~PgDriver()
{
    // Queries and the reader before the connections they run on.
    reader_.reset();
    records_.reset();
    rwControl_.reset();
}

void PgDriver::openMaintenance(DbConnection& connection, const zorvik::ConnectionParams& params)
{
    connect(connection, params, {});
    useClientTimeZone(connection.db());
}

void PgDriver::run(QSqlQuery& q, const char* statement)
{
    if (!q.exec(QString::fromLatin1(statement)))
        throw UserError(statementFailure(QStringLiteral("No se pudo completar la transacción"), q.lastError(),
                                         QString::fromLatin1(statement)));
}

void PgDriver::beginWrite()
{
    run(*rwControl_, "BEGIN");
}

void PgDriver::commitWrite()
{
    run(*rwControl_, "COMMIT");
}

void PgDriver::rollbackWrite() noexcept
{
    rwControl_->exec(QStringLiteral("ROLLBACK"));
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
        throw UserError(
            statementFailure(QStringLiteral("No se pudo leer la fecha del servidor"), q.lastError(), q.lastQuery()));
    const QVariant v = q.value(0);
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : parseStoredDateTime(v.toString());
}

} // namespace appsrv
