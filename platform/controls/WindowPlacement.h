#pragma once
// Where the platform's own windows open (preview, designer, lookup dialog):
// where the signed-in user left them last, and always wholly within the
// available area of their screen, so that no part of a window opens off a
// small screen.
#include "controls/ozorvikcontrols_export.h"

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace zorvik::placement {

// `wanted` moved, and shrunk where it is larger, so that it lies wholly
// within `available`.
OZORVIKCONTROLS_EXPORT QRect fitted(const QRect& wanted, const QRect& available);

// Gives `window` the place and size kept under `name` for the signed-in user
// (Application::userCode), or `preferred` centred on its screen, fitted to
// the screen's available area; keeps them again each time the window is
// hidden. A window of fixed size keeps its size and takes only the place.
OZORVIKCONTROLS_EXPORT void keep(QWidget& window, const QString& name, QSize preferred);

} // namespace zorvik::placement
