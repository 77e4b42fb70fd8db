/*
 * Answers two start-up questions from the environment and the raw arguments alone.
 */
#include "apps/zhost/RunMode.h"

namespace zhost {

bool displayAvailable(const QProcessEnvironment& environment)
{
    // An unset variable reads as empty, so both cases count as no display.
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
           !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

bool screenshotRequested(const QStringList& arguments)
{
    // Skips the program name.
    for (const QString& argument : arguments.mid(1)) {
        // What follows "--" is no longer an option.
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--screenshot") || argument.startsWith(QLatin1String("--screenshot=")))
            return true;
    }
    return false;
}

} // namespace zhost
