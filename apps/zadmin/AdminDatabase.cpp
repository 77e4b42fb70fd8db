/*
 * Opens the administrator's connection while the object is being built, on a path chosen by the
 * backend that the parameters select. Both paths first compose the description used in messages,
 * then create the connection object and hand it to their driver's maintenance opening.
 */
#include "apps/zadmin/AdminDatabase.h"

#include "appserver/AppServer.h"
#include "appserver/Resources.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"

#include "components/UserError.h"

#include <QDir>
#include <QFileInfo>

namespace zadmin {

using appsrv::Backend;

AdminDatabase::AdminDatabase(const zorvik::ConnectionParams& params, bool createFile)
    : backend_(appsrv::backendOf(params))
{
    appsrv::ensureResources();
    if (backend_ == Backend::SQLite) {
        const QString file = appsrv::sqliteFile(params);
        description_ = QStringLiteral("la base de datos del archivo %1").arg(QDir::toNativeSeparators(file));
        // Checked ahead of the driver so that the message can point to `zadmin instalar`. The
        // driver is still told to refuse a missing file, in case it disappears between this test
        // and the opening.
        if (!createFile && !QFileInfo::exists(file))
            throw zorvik::UserError(QStringLiteral("No existe el archivo %1; créelo con zadmin instalar.")
                                        .arg(QDir::toNativeSeparators(file)));
        connection_ = std::make_unique<appsrv::DbConnection>(QStringLiteral("QSQLITE"));
        appsrv::SqliteDriver::openMaintenance(*connection_, file,
                                              createFile ? appsrv::SqliteDriver::MissingFile::CreateEmpty
                                                         : appsrv::SqliteDriver::MissingFile::Refuse);
        return;
    }
    const appsrv::PgAddress a = appsrv::pgAddress(params);
    // Database and host are filled in by one call and the port by the next, giving for example "la
    // base de datos x en h:5432".
    description_ = QStringLiteral("la base de datos %1 en %2:%3").arg(a.database, a.host).arg(a.port);
    connection_ = std::make_unique<appsrv::DbConnection>(QStringLiteral("QPSQL"));
    appsrv::PgDriver::openMaintenance(*connection_, params);
}

} // namespace zadmin
