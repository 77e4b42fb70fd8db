/*
 * Reads the version a database records and compares it with the one this program works on.
 * requireCurrentSchema only accepts or refuses, while upgradeSchema moves an older database
 * forward through applySchemaStep. Both rest on schemaVersion, where 0 means nothing is installed
 * and 1 is the schema without a recorded version.
 */
#include "appserver/SchemaVersion.h"

#include "appserver/Driver.h"
#include "appserver/MaintenanceTransaction.h"
#include "components/UserError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace appsrv {

using zorvik::UserError;

int schemaVersion(QSqlDatabase& db)
{
    // The table is looked for first because selecting from a missing one is an error, and on
    // PostgreSQL an error spoils the transaction that upgradeSchema may have open.
    if (!hasTable(db, QStringLiteral("GN_VESQU")))
        return hasSchema(db) ? 1 : 0;
    QSqlQuery q(db);
    const QString text = QStringLiteral("SELECT MAX(VER_ESQU) FROM GN_VESQU");
    if (!q.exec(text) || !q.next())
        throw statementFailure(QStringLiteral("No se pudo leer la versión del esquema de la base de datos"),
                               q.lastError(), text);
    // An empty table is the state of step 2 before its own row.
    return q.value(0).isNull() ? 1 : q.value(0).toInt();
}

QString newerSchemaRefusal(int found)
{
    return QStringLiteral("La base de datos tiene la versión %1 del esquema de Zorvik, más nueva que la versión %2 que "
                          "conoce este programa. Use una versión del programa que la conozca; no se cambió nada.")
        .arg(found)
        .arg(kSchemaVersion);
}

void requireCurrentSchema(QSqlDatabase& db)
{
    const int found = schemaVersion(db);
    if (found == kSchemaVersion)
        return;
    if (found > kSchemaVersion)
        throw UserError(newerSchemaRefusal(found));
    if (found == 0)
        throw UserError(
            QStringLiteral("La base de datos no tiene las tablas de Zorvik; instálela con zadmin instalar."));
    throw UserError(QStringLiteral("La base de datos tiene la versión %1 del esquema de Zorvik y este programa usa la "
                                   "versión %2. El administrador debe actualizarla con zadmin actualizar.")
                        .arg(found)
                        .arg(kSchemaVersion));
}

SchemaUpgrade upgradeSchema(QSqlDatabase& db, Backend backend)
{
    const int from = schemaVersion(db);
    if (from == 0)
        throw UserError(QStringLiteral("La base de datos no tiene las tablas de Zorvik: no hay nada que actualizar; "
                                       "instálela con zadmin instalar."));
    if (from > kSchemaVersion)
        throw UserError(newerSchemaRefusal(from));
    // From version 6 the loop runs steps 7 and 8, with a commit after each, and the result is {6,
    // 8}.
    int at = from;
    while (at < kSchemaVersion) {
        MaintenanceTransaction t(db, backend);
        // Read again under the transaction: another administrator may have
        // taken this step meanwhile.
        at = schemaVersion(db);
        // Nothing is left to do, so the transaction ends without a commit.
        if (at >= kSchemaVersion)
            break;
        applySchemaStep(db, backend, at + 1);
        t.commit();
        ++at;
    }
    // `from` is the version first seen, so steps another administrator took meanwhile count in the
    // span too.
    return {from, at};
}

} // namespace appsrv
