#pragma once
// The message boxes of the application object: information, error (with
// its icon) and yes/no confirmation, in Spanish.
#include "ozorvikcontrols_export.h"

namespace zorvik {

// Sets a QMessageBox-based handler on the application object.
OZORVIKCONTROLS_EXPORT void installMessageBoxes();

} // namespace zorvik
