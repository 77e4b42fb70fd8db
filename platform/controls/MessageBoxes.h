#pragma once
// The message boxes of the application object: information, error (with
// its icon), yes/no confirmation and questions with "Cancelar", in Spanish,
// modal over the window the user is working in. A post refused because
// someone else changed or deleted the record also offers "Ver cambios"
// (ConflictForm.h).
#include "controls/ozorvikcontrols_export.h"

namespace zorvik {

// Sets the QMessageBox-based handler on the application object.
OZORVIKCONTROLS_EXPORT void installMessageBoxes();

// The handler a loaded module starts with unless its host has set one
// already: the message boxes, or, when the environment variable
// ZORVIK_MENSAJES is "consola", the console (for hosts that run unattended
// and must never wait on a box).
OZORVIKCONTROLS_EXPORT void installDefaultMessages();

} // namespace zorvik
