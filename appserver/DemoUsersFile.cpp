#include "appserver/DemoUsersFile.h"

#include <QFile>
#include <QSettings>

namespace appsrv {

namespace {

// QSettings splits an unquoted value at commas into a list; a password or a
// name may contain commas, so put it back together.
QString wholeText(const QVariant& value)
{
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

QString plainText(const QVariant& value)
{
    return wholeText(value).trimmed();
}

// "1,2,3" comes as a list, a single code as text; either may carry spaces.
QStringList textList(const QVariant& value)
{
    QStringList items;
    const QStringList parts =
        value.userType() == QMetaType::QStringList ? value.toStringList() : QStringList{value.toString()};
    for (const QString& part : parts)
        for (const QString& item : part.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
                items << trimmed;
    return items;
}

} // namespace

std::optional<DemoUsersFile> readDemoUsersFile(const QString& path, const QString& passwordOverride)
{
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return std::nullopt;

    DemoUsersFile out;
    out.defaultUser = plainText(ini.value(QStringLiteral("default_user")));
    for (const QString& group : ini.childGroups()) {
        ini.beginGroup(group);
        out.users << DemoUserEntry{
            group.trimmed(), plainText(ini.value(QStringLiteral("name"))), plainText(ini.value(QStringLiteral("type"))),
            passwordOverride.isEmpty() ? wholeText(ini.value(QStringLiteral("password"))) : passwordOverride,
            textList(ini.value(QStringLiteral("companies")))};
        ini.endGroup();
    }
    return out;
}

} // namespace appsrv
