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

QString serverName(const QSqlDatabase& db)
{
    return db.port() < 0 ? db.hostName() : QStringLiteral("%1:%2").arg(db.hostName()).arg(db.port());
}

[[noreturn]] void refuseConnection(QSqlDatabase& db)
{
    const QSqlError e = db.lastError();
    if (isAuthenticationFailure(e))
        throw UserError(QStringLiteral("Usuario o contraseña incorrectos."));
    throw UserError(QStringLiteral("No se pudo conectar con el servidor PostgreSQL %1 (base de datos %2); "
                                   "compruebe que el servidor esté en marcha y la red disponible, e intente de nuevo.")
                        .arg(serverName(db), db.databaseName()),
                    e.databaseText().trimmed());
}

// libpq's choice among the hosts of the connection string.
QString targetOption(PgTarget target)
{
    switch (target) {
    case PgTarget::ReadWrite:
        return QStringLiteral("target_session_attrs=read-write");
    case PgTarget::Primary:
        return QStringLiteral("target_session_attrs=primary");
    case PgTarget::PreferStandby:
        return QStringLiteral("target_session_attrs=prefer-standby");
    case PgTarget::Any:
        break;
    }
    return QStringLiteral("target_session_attrs=any");
}

void retarget(QSqlDatabase& db, PgTarget target)
{
    QStringList options = db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    options.removeIf([](const QString& o) { return o.startsWith(QLatin1String("target_session_attrs=")); });
    options << targetOption(target);
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

} // namespace

bool pgOnStandby(PGconn* conn)
{
    const char* hot = conn ? PQparameterStatus(conn, "in_hot_standby") : nullptr;
    return hot && qstrcmp(hot, "on") == 0;
}

bool pgOpenOn(QSqlDatabase& db, const QString& password, PgTarget target)
{
    db.close();
    retarget(db, target);
    bool opened = openForgettingPassword(db, password);
    if (!opened && target != PgTarget::PreferStandby && !isAuthenticationFailure(db.lastError())) {
        retarget(db, PgTarget::Any);
        opened = openForgettingPassword(db, password);
    }
    if (!opened)
        refuseConnection(db);
    return pgOnStandby(libpqHandle(db));
}

void pgConfigure(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption)
{
    const PgAddress a = pgAddress(params);
    if (a.database.isEmpty())
        throw UserError(QStringLiteral("Falta el nombre de la base de datos PostgreSQL (alias de la conexión)."));
    QSqlDatabase& db = c.db();
    db.setHostName(a.host);
    db.setDatabaseName(a.database);
    db.setUserName(params.user);
    QStringList options{QStringLiteral("connect_timeout=10"), pgNetworkOptions()};
    // Qt's driver takes one port; a list of hosts takes its ports as libpq's
    // option.
    if (a.ports.contains(QLatin1Char(','))) {
        db.setPort(-1);
        options << QStringLiteral("port=") + a.ports;
    } else {
        db.setPort(a.port);
    }
    if (const QString ssl = pgSslModeOption(); !ssl.isEmpty())
        options << ssl;
    if (!sessionOption.isEmpty())
        options << sessionOption;
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

void pgConnect(DbConnection& c, const zorvik::ConnectionParams& params, const QString& sessionOption, PgTarget target)
{
    pgConfigure(c, params, sessionOption);
    pgOpenOn(c.db(), params.password, target);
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
