#pragma once
// Decided before the application object exists, since the platform plug-in
// (a real display or offscreen) must be chosen before it is created.
#include <QProcessEnvironment>
#include <QStringList>

namespace zhost {

// An X or Wayland display to show the window on.
[[nodiscard]] bool displayAvailable(const QProcessEnvironment& environment);

// The arguments carry --screenshot (as "--screenshot PATH" or
// "--screenshot=PATH"); the full parse comes later.
[[nodiscard]] bool screenshotRequested(const QStringList& arguments);

} // namespace zhost
