/*
 * Finds the demo users' file, reads it through appsrv::readDemoUsersFile and answers lookups by
 * user code. A caller first takes a path from locate(), then gets a filled object from load(), and
 * asks it with find().
 */
#include "apps/zhost/DemoUsers.h"

#include "apps/zhost/HostError.h"
#include "appserver/DemoUsersFile.h"

#include <QDir>
#include <QFileInfo>

namespace zhost {

namespace {
const QString kFileName = QStringLiteral("demo-users.ini");
} // namespace

DemoUsers DemoUsers::load(const QString& path, const QProcessEnvironment& environment)
{
    // isFile() also refuses a directory, which merely exists.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw HostError(QStringLiteral("No se encuentra el fichero de usuarios de demostración %1").arg(path));
    const std::optional<appsrv::DemoUsersFile> file =
        appsrv::readDemoUsersFile(path, environment.value(QStringLiteral("ZORVIK_DEMO_PASSWORD")));
    if (!file)
        throw HostError(QStringLiteral("No se puede leer el fichero de usuarios de demostración %1").arg(path));

    DemoUsers result;
    result.path_ = path;
    result.defaultUser_ = file->defaultUser;
    // Copies the entries in file order; find() returns the first match.
    for (const appsrv::DemoUserEntry& entry : file->users)
        result.users_.push_back(DemoUser{entry.code, entry.password, entry.companies});
    return result;
}

QString DemoUsers::locate(const QString& applicationDir)
{
    // Order matters: the copy beside the executable wins over the path compiled in.
    const QStringList candidates{QDir(applicationDir).filePath(kFileName), QStringLiteral(ZHOST_SOURCE_DEMO_USERS)};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

std::optional<DemoUser> DemoUsers::find(const QString& code) const
{
    for (const DemoUser& user : users_) {
        if (user.code.compare(code, Qt::CaseInsensitive) == 0)
            return user;
    }
    return std::nullopt;
}

} // namespace zhost
