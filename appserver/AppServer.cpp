/*
 * Turns connection parameters into a server ready for use over SQLite or PostgreSQL, and locates,
 * installs and signs in to the demo database. Opening and installing work out the backend and the
 * file through the same two functions, so they agree on what empty parameters mean. The entry
 * points that open a database or load the demo users ensure the resources first.
 */
#include "appserver/AppServer.h"

#include "appserver/DbConnection.h"
#include "appserver/DemoUsers.h"
#include "appserver/Resources.h"
#include "appserver/SchemaInstall.h"
#include "appserver/SchemaVersion.h"
#include "appserver/Server.h"
#include "appserver/WriteTransaction.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"
#include "components/UserError.h"

#include <QDir>
#include <QFileInfo>

namespace appsrv {

using zorvik::ConnectionParams;
using zorvik::UserError;

namespace {

// Only the demo file's own place makes a new database: a mistyped path is
// refused, not answered with a fresh copy of the demo users.
SqliteDriver::MissingFile onMissingFile(const QString& file)
{
    // Both paths are made absolute and cleaned first, so /a/./demo.sqlite equals /a/demo.sqlite.
    // Only text is compared: a link to the demo file under another name counts as a different
    // file.
    const auto same = [](const QString& a, const QString& b) {
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    return same(file, demoDatabaseFile()) ? SqliteDriver::MissingFile::CreateDemo : SqliteDriver::MissingFile::Refuse;
}

} // namespace

// An empty protocol means SQLite, and neither case nor outer spaces count. QPSQL, Qt's name for
// its PostgreSQL driver, is accepted too.
Backend backendOf(const ConnectionParams& params)
{
    const QString p = params.protocol.trimmed();
    if (p.isEmpty() || p.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return Backend::SQLite;
    if (p.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ||
        p.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0)
        return Backend::PostgreSQL;
    throw UserError(QStringLiteral("El protocolo de conexión \"%1\" no es válido; use SQLite o PostgreSQL.").arg(p));
}

QString sqliteFile(const ConnectionParams& params)
{
    const QString f = params.server.trimmed();
    return f.isEmpty() ? demoDatabaseFile() : f;
}

std::unique_ptr<zorvik::RemoteServer> createServer(const ConnectionParams& params)
{
    ensureResources();
    // Owned here until the schema check passes; if that throws, the driver is destroyed and no
    // Server is made.
    std::unique_ptr<Driver> driver;
    if (backendOf(params) == Backend::SQLite) {
        const QString file = sqliteFile(params);
        driver = std::make_unique<SqliteDriver>(file, onMissingFile(file), params.user, params.password);
    } else {
        driver = std::make_unique<PgDriver>(params);
    }
    // A schema of another version may lack what the providers read or
    // write, or hold what they do not know: refused before any use.
    requireCurrentSchema(driver->database());
    return std::make_unique<Server>(std::move(driver));
}

QString demoDatabaseFile()
{
    QString dir = qEnvironmentVariable("ZORVIK_DATA_DIR");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/CNmECoPR");
    return QDir(dir).filePath(QStringLiteral("demo.sqlite"));
}

DemoSignIn demoSignIn()
{
    ensureResources();
    const DemoUsers demo = loadDemoUsers();
    for (const DemoUser& u : demo.users)
        if (u.code == demo.defaultUser)
            return {u.code, u.password};
    // Reached when no user has the default code. front() needs a list with at least one user.
    return {demo.users.front().code, demo.users.front().password};
}

void installDemoDatabase(const ConnectionParams& params)
{
    ensureResources();
    if (backendOf(params) == Backend::SQLite) {
        DbConnection c(QStringLiteral("QSQLITE"));
        SqliteDriver::openMaintenance(c, sqliteFile(params));
        return;
    }
    DbConnection c(QStringLiteral("QPSQL"));
    PgDriver::openMaintenance(c, params);
    // Tables that are already there are reported as an error, so the caller does not take an
    // existing database for a fresh demo one.
    if (!installDatabase(c.db(), Backend::PostgreSQL, true, c.db().userName()).installed)
        throw UserError(
            QStringLiteral("La base de datos %1 ya tiene las tablas de Zorvik.").arg(c.db().databaseName()));
}

} // namespace appsrv
