#include "appserver/postgresql/PgConnect.h"

#include "appserver/postgresql/PgDriver.h"
#include "appserver/postgresql/PgExchange.h"
#include "appserver/postgresql/PgPassword.h"
#include "appserver/postgresql/PgSslMode.h"
#include "components/UserError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <libpq-fe.h>

namespace appsrv {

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

[[noreturn]] void refuseConnection(QSqlDatabase& db)
{
    const QSqlError e = db.lastError();
    if (isAuthenticationFailure(e))
        throw UserError(QStringLiteral("Usuario o contraseña incorrectos."));
    throw UserError(QStringLiteral("No se pudo conectar con el servidor PostgreSQL %1:%2 (base de datos %3); "
                                   "compruebe que el servidor esté en marcha y la red disponible, e intente de nuevo.")
                        .arg(db.hostName())
                        .arg(db.port())
                        .arg(db.databaseName()),
                    e.databaseText().trimmed());
}

} // namespace

void pgReopen(QSqlDatabase& db, const QString& password)
{
    db.close();
    if (!openForgettingPassword(db, password))
        refuseConnection(db);
}

void pgConnect(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption)
{
    const PgAddress a = pgAddress(params);
    if (a.database.isEmpty())
        throw UserError(QStringLiteral("Falta el nombre de la base de datos PostgreSQL (alias de la conexión)."));
    QSqlDatabase& db = c.db();
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setUserName(params.user);
    QStringList options{QStringLiteral("connect_timeout=10"), pgNetworkOptions()};
    if (const QString ssl = pgSslModeOption(); !ssl.isEmpty())
        options << ssl;
    if (!sessionOption.isEmpty())
        options << sessionOption;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    // Qt keeps no copy of the password: libpq's connection holds the only one.
    if (!openForgettingPassword(db, params.password))
        refuseConnection(db);
}

// Session clock in the client's time zone, so that the server's local time
// reads as the client's; timestamps printed in ISO form, which the record
// reader takes for their stored form (pgStoredTimestamp), as Qt's driver
// sets it too.
void pgUseClientTimeZone(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT set_config('DateStyle', 'ISO', false), set_config('TimeZone', :tz, false)"));
    q.bindValue(QStringLiteral(":tz"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    q.exec(); // an unknown zone name keeps the server's, and the style Qt's driver set
}

// The reader connection becomes the reader role, and is refused when the
// database lets that role switch back (set_config('role', ...) still open to
// PUBLIC: a database installed without the rights of the reader role).
void pgBecomeReader(PGconn* conn, const QString& user)
{
    const QByteArray setRole = QByteArray("SET ROLE ") + kReaderRole;
    const bool roleOk = PQresultStatus(pgExec(conn, setRole.constData()).get()) == PGRES_COMMAND_OK;
    if (!roleOk)
        throw UserError(QStringLiteral("El usuario %1 no tiene el rol de lectura %2 de Zorvik en esta base de datos; "
                                       "pida al administrador que le conceda el rol zorvik_usuario.")
                            .arg(user, QLatin1String(kReaderRole)));
    const PgResult r =
        pgExec(conn, "SELECT has_function_privilege('pg_catalog.set_config(text,text,boolean)', 'EXECUTE')");
    const bool locked =
        PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1 && PQgetvalue(r.get(), 0, 0)[0] == 'f';
    if (!locked)
        throw UserError(QStringLiteral(
            "La base de datos no retiró a PUBLIC las funciones con efectos (set_config y otras): "
            "no está instalada con los permisos de lectura de Zorvik. Un superusuario debe instalarla de nuevo."));
}

} // namespace appsrv
