#pragma once
// The two looks of the maintenance screens: a locked control is grey
// (decimal 15329769, #E9E9E9), an open one takes the window colour of the
// palette (the colour of an empty edit box).
#include "controls/ozorvikcontrols_export.h"

#include <QColor>

class QWidget;

namespace zorvik {

inline constexpr QRgb kLockedRgb = 0xE9E9E9; // 15329769

OZORVIKCONTROLS_EXPORT QColor lockedColor();
// The window colour for `w`, as its style and the application give it.
OZORVIKCONTROLS_EXPORT QColor windowColor(const QWidget* w = nullptr);
// Paints the base (the background of edits, combos and lists) of `w`.
OZORVIKCONTROLS_EXPORT void setBaseColor(QWidget& w, const QColor& c);

} // namespace zorvik
