#pragma once
// zhost's command line: which library to load, the nine load parameters
// (defaults: the embedded demo database, signed in as the demo user), and
// whether to show the window or save a picture of it.
#include "apps/zhost/LoadParameters.h"

#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zhost {

// What the defaults depend on, passed in so that they can be tested.
struct HostContext {
    QProcessEnvironment environment;
    QString demoUsersPath; // empty: no demo users file found
    QString defaultLibrary;
    QDate today;

    // The running program's context: its environment, the demo users file
    // and the library of this build (or ../lib beside the executable).
    static HostContext forApplication(const QString& applicationDir);
};

struct HostOptions {
    bool showHelp = false;
    QString libraryPath;
    LoadParameters load;
    bool hasDisplay = true;
    QString screenshotPath; // empty: show the window
    int screenshotDelayMs = 500;
    int closeAfterMs = 0; // 0: stay open until the user closes
    QStringList warnings;
};

// Throws HostError for an unknown option, a bad number or an unset
// --password-env variable.
[[nodiscard]] HostOptions parseHostOptions(const QStringList& arguments, const HostContext& context);

[[nodiscard]] QString hostHelpText();

} // namespace zhost
