/*
 * Turns the demo users' setting file into the users the database takes. readDemoUsersFile hands
 * over plain text, and loadDemoUsers sets case and length, fills in defaults and converts company
 * codes to numbers. A missing file or an empty user list throws, so a caller gets at least one
 * user.
 */
#include "appserver/DemoUsers.h"

#include "appserver/DemoUsersFile.h"
#include "components/UserError.h"

namespace appsrv {

DemoUsers loadDemoUsers()
{
    QString path = qEnvironmentVariable("ZORVIK_DEMO_USERS");
    if (path.isEmpty())
        path = QStringLiteral(":/appsrv/demo-users.ini");
    const std::optional<DemoUsersFile> file = readDemoUsersFile(path, qEnvironmentVariable("ZORVIK_DEMO_PASSWORD"));
    if (!file)
        throw zorvik::UserError(QStringLiteral("No se encontró el archivo de usuarios de demostración %1.").arg(path));

    // User codes are upper case and at most eight characters in the
    // database; a user without a type is an ordinary user.
    DemoUsers out;
    out.defaultUser = file->defaultUser.toUpper();
    for (const DemoUserEntry& entry : file->users) {
        DemoUser u;
        u.code = entry.code.toUpper().left(8);
        u.name = entry.name;
        // Only the first letter counts: a type written as Admin becomes A.
        u.type = entry.type.isEmpty() ? QStringLiteral("U") : entry.type.left(1);
        u.password = entry.password;
        for (const QString& code : entry.companies) {
            bool ok = false;
            // Text that is no whole number is skipped: "1, x, 3" gives companies 1 and 3.
            const int company = code.toInt(&ok);
            if (ok)
                u.companies << company;
        }
        out.users << u;
    }
    if (out.users.isEmpty())
        throw zorvik::UserError(
            QStringLiteral("El archivo de usuarios de demostración %1 no define ningún usuario.").arg(path));
    if (out.defaultUser.isEmpty())
        out.defaultUser = out.users.front().code;
    return out;
}

} // namespace appsrv
