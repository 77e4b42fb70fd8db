/*
 * Prepares the database a load runs on and reads back the rows the load left in it. Both jobs
 * connect straight to SQLite or PostgreSQL instead of going through the application server, and
 * touch load rows by the prefix of their account. Preparation installs the demo data where it is
 * missing and then removes load rows of earlier runs, so it has to come before the clients start.
 */
#include "apps/zload/LoadDatabase.h"

#include "apps/zload/LoadRows.h"
#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "components/UserError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zload {

namespace {

QString driverOf(const Target& t)
{
    return t.backend == Backend::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

// Statements without values run as they are: PostgreSQL prepares no DROP.
void run(QSqlQuery& q, const QString& text, const QVariantList& values)
{
    if (values.isEmpty()) {
        if (!q.exec(text))
            throw zorvik::UserError(
                QStringLiteral("No se pudo preparar la base de datos de la carga; intente de nuevo."),
                q.lastError().text());
        return;
    }
    if (!q.prepare(text))
        throw zorvik::UserError(QStringLiteral("No se pudo preparar la consulta de la carga; intente de nuevo."),
                                q.lastError().text());
    // Values are bound by position, so their order must be that of the question marks in the text.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw zorvik::UserError(QStringLiteral("No se pudo leer la base de datos de la carga; intente de nuevo."),
                                q.lastError().text());
}

const QString kLoadPattern = QLatin1String(kAccountPrefix) + QLatin1Char('%');

} // namespace

// Opens a connection that has its driver but no settings yet, and throws a UserError with the
// driver's text when that fails.
void openDirectly(appsrv::DbConnection& c, const Target& t, const QString& applicationName)
{
    QSqlDatabase& db = c.db();
    if (t.backend == Backend::SQLite) {
        db.setDatabaseName(t.file);
    } else {
        QString options = QStringLiteral("connect_timeout=10");
        if (t.standbyPort) {
            // Whichever of the pair is the primary now.
            db.setHostName(t.host + QLatin1Char(',') + t.host);
            // Port -1 keeps Qt from adding a port of its own, as the options carry both. With
            // ports 5432 and 5433 the host is named twice and libpq pairs the lists by position;
            // read-write makes it pass over a server that is still a standby.
            db.setPort(-1);
            options += QStringLiteral(";port=%1,%2;target_session_attrs=read-write").arg(t.port).arg(t.standbyPort);
        } else {
            db.setHostName(t.host);
            db.setPort(t.port);
        }
        db.setDatabaseName(t.database);
        db.setUserName(t.role);
        db.setPassword(t.rolePassword);
        if (!applicationName.isEmpty())
            options += QStringLiteral(";application_name=") + applicationName;
        db.setConnectOptions(options);
    }
    if (!db.open())
        throw zorvik::UserError(QStringLiteral("No se pudo abrir la base de datos de la carga; intente de nuevo."),
                                db.lastError().text());
}

// SQLite gets the user and password given here, PostgreSQL the role's own. With a standby the
// server text lists both, as in "localhost:5432,localhost:5433".
zorvik::ConnectionParams Target::params(const QString& user, const QString& password) const
{
    if (backend == Backend::SQLite)
        return {QStringLiteral("SQLite"), {}, file, user, password};
    QString server = QStringLiteral("%1:%2").arg(host).arg(port);
    if (standbyPort)
        server += QStringLiteral(",%1:%2").arg(host).arg(standbyPort);
    return {QStringLiteral("PostgreSQL"), database, server, role, rolePassword};
}

void prepareDatabase(const Target& target, bool reinstall)
{
    if (target.backend == Backend::SQLite) {
        // The file is looked for before anything opens it, because opening a missing SQLite file
        // creates an empty one. The reinstall flag has no effect on this branch.
        if (!QFileInfo::exists(target.file))
            appsrv::installDemoDatabase(target.params({}, {}));
    } else {
        appsrv::DbConnection c(driverOf(target));
        openDirectly(c, target);
        QSqlQuery q(c.db());
        if (reinstall)
            run(q, QStringLiteral("DROP OWNED BY CURRENT_USER"), {});
        // to_regclass gives null for a missing table where a plain SELECT would fail. After the
        // DROP above the answer is true, so a reinstall takes the same path as a new database.
        run(q, QStringLiteral("SELECT to_regclass('nm_ecopr') IS NULL"), {});
        const bool empty = q.next() && q.value(0).toBool();
        q.finish();
        if (empty)
            appsrv::installDemoDatabase(target.params({}, {}));
    }
    appsrv::DbConnection c(driverOf(target));
    openDirectly(c, target);
    QSqlQuery q(c.db());
    run(q, QStringLiteral("DELETE FROM NM_ECOPR WHERE COD_CUEN LIKE ?"), {kLoadPattern});
}

FinalRows readLoadRows(const Target& target)
{
    appsrv::DbConnection c(driverOf(target));
    openDirectly(c, target);
    FinalRows rows;
    {
        QSqlQuery q(c.db());
        run(q,
            QStringLiteral("SELECT COD_EMPR, COD_CUEN, %1 FROM NM_ECOPR WHERE COD_CUEN LIKE ?")
                .arg(checkedColumns().join(QStringLiteral(", "))),
            {kLoadPattern});
        while (q.next()) {
            Values v;
            // The first two columns are the company and the account, so the checked columns start
            // at position 2, in the order in which they were joined into the query.
            for (int i = 0; i < checkedColumns().size(); ++i)
                v.insert(checkedColumns()[i], canonicalText(q.value(2 + i)));
            rows[rowKey(q.value(0).toInt(), q.value(1).toString())] = v;
        }
    }
    return rows;
}

} // namespace zload
