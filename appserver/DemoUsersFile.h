#pragma once
// The one reader of the demo users' setting file (demo-users.ini): one
// section per user code with the keys name, type, password and companies,
// and a top-level default_user. Values come back as written, trimmed; the
// server and the host each make of them what they need.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace appsrv {

struct DemoUserEntry {
    QString code;
    QString name;
    QString type;
    QString password;
    QStringList companies;
};

struct DemoUsersFile {
    QString defaultUser;
    QList<DemoUserEntry> users;
};

// std::nullopt when the file does not exist or cannot be read. A non-empty
// passwordOverride (ZORVIK_DEMO_PASSWORD) replaces every user's password.
std::optional<DemoUsersFile> readDemoUsersFile(const QString& path, const QString& passwordOverride);

} // namespace appsrv
