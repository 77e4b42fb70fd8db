#pragma once
// Limits a line edit to a width in characters (code points), as the
// database counts a text field's width. QLineEdit's own maximum counts UTF-16
// units: an emoji would take two places of the width, and a cut at the
// limit could keep half of one.
#include "controls/ozorvikcontrols_export.h"

class QLineEdit;

namespace zorvik {

// Typed or pasted text stops at `width` characters: what goes beyond is
// the end of what was just put in. 0 or less: no limit.
OZORVIKCONTROLS_EXPORT void limitToCharacters(QLineEdit& edit, int width);
// The limit set on `edit`; 0 when it has none.
OZORVIKCONTROLS_EXPORT int characterLimit(const QLineEdit& edit);

} // namespace zorvik
