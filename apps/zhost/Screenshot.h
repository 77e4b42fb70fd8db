#pragma once
// A picture of a window as Qt paints it, for runs without a display.
#include <QString>

class QWidget;

namespace zhost {

// Renders the window with all its children to a PNG at path, creating the
// folder; throws HostError when the file cannot be written.
void saveWindowImage(QWidget& window, const QString& path);

} // namespace zhost
