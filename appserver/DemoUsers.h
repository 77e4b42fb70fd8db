#pragma once
// The users of the demo database, from the setting file demo-users.ini
// (compiled in; ZORVIK_DEMO_USERS may name another file). The environment
// variable ZORVIK_DEMO_PASSWORD, when set, replaces every password.
#include <QList>
#include <QString>

namespace appsrv {

struct DemoUser {
    QString code;
    QString name;
    QString type;
    QString password;
    QList<int> companies;
};

struct DemoUsers {
    QString defaultUser;
    QList<DemoUser> users;
};

// Throws UserError when the file is missing or names no user.
DemoUsers loadDemoUsers();

} // namespace appsrv
