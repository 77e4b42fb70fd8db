#include "DemoUsers.h"

#include "HostError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zhost {

namespace {
const QString kFileName = QStringLiteral("demo-users.ini");

// QSettings splits an unquoted value at commas into a list; a password may
// contain commas, so put it back together.
QString plainText(const QVariant& value)
{
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                      : value.toString();
}

QStringList textList(const QVariant& value)
{
    QStringList items = value.userType() == QMetaType::QStringList ? value.toStringList()
                                                                    : value.toString().split(QLatin1Char(','));
    for (QString& item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}
} // namespace

DemoUsers DemoUsers::load(const QString& path, const QProcessEnvironment& environment)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw HostError(QStringLiteral("No se encuentra el fichero de usuarios de demostración %1").arg(path));
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw HostError(QStringLiteral("No se puede leer el fichero de usuarios de demostración %1").arg(path));

    const QString passwordOverride = environment.value(QStringLiteral("ZORVIK_DEMO_PASSWORD"));
    DemoUsers result;
    result.path_ = path;
    result.defaultUser_ = plainText(settings.value(QStringLiteral("default_user"))).trimmed();
    for (const QString& code : settings.childGroups()) {
        settings.beginGroup(code);
        DemoUser user{code,
                      passwordOverride.isEmpty() ? plainText(settings.value(QStringLiteral("password")))
                                                 : passwordOverride,
                      textList(settings.value(QStringLiteral("companies")))};
        settings.endGroup();
        result.users_.push_back(std::move(user));
    }
    return result;
}

QString DemoUsers::locate(const QString& applicationDir)
{
    const QStringList candidates{QDir(applicationDir).filePath(kFileName),
                                 QStringLiteral(ZHOST_SOURCE_DEMO_USERS)};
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
