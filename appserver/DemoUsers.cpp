#include "DemoUsers.h"

#include "UserError.h"

#include <QFile>
#include <QSettings>

namespace appsrv {

DemoUsers loadDemoUsers()
{
    QString path = qEnvironmentVariable("ZORVIK_DEMO_USERS");
    if (path.isEmpty())
        path = QStringLiteral(":/appsrv/demo-users.ini");
    if (!QFile::exists(path))
        throw zorvik::UserError(QStringLiteral("No se encontró el archivo de usuarios de demostración %1.").arg(path));
    QSettings ini(path, QSettings::IniFormat);
    const QString passwordOverride = qEnvironmentVariable("ZORVIK_DEMO_PASSWORD");

    DemoUsers out;
    out.defaultUser = ini.value(QStringLiteral("default_user")).toString().trimmed().toUpper();
    for (const QString& group : ini.childGroups()) {
        ini.beginGroup(group);
        DemoUser u;
        u.code = group.trimmed().toUpper().left(8);
        u.name = ini.value(QStringLiteral("name")).toString().trimmed();
        u.type = ini.value(QStringLiteral("type"), QStringLiteral("U")).toString().trimmed().left(1);
        u.password = passwordOverride.isEmpty() ? ini.value(QStringLiteral("password")).toString() : passwordOverride;
        // QSettings reads "1,2,3" as a list; a single code as text.
        for (const QString& c : ini.value(QStringLiteral("companies")).toStringList())
            for (const QString& part : c.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int company = part.trimmed().toInt(&ok);
                if (ok)
                    u.companies << company;
            }
        ini.endGroup();
        out.users << u;
    }
    if (out.users.isEmpty())
        throw zorvik::UserError(QStringLiteral("El archivo de usuarios de demostración %1 no define ningún usuario.").arg(path));
    if (out.defaultUser.isEmpty())
        out.defaultUser = out.users.front().code;
    return out;
}

} // namespace appsrv
