#include "appserver/SchemaInstall.h"

#include "appserver/DemoData.h"
#include "appserver/DemoUsers.h"
#include "appserver/MaintenanceTransaction.h"
#include "appserver/SchemaVersion.h"

namespace appsrv {

InstallOutcome installDatabase(QSqlDatabase& db, Backend backend, bool demo, const QString& ownRole)
{
    MaintenanceTransaction t(db, backend);
    // Looked at under the transaction: two installers do not both install.
    if (hasSchema(db))
        return {false, schemaVersion(db)};
    createSchema(db, backend);
    if (demo)
        insertDemoData(db, backend, loadDemoUsers(), ownRole);
    t.commit();
    return {true, kSchemaVersion};
}

} // namespace appsrv
