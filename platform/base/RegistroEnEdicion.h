#pragma once
// A record the user is typing when he leaves it (closes the screen, changes
// company, the module unloads) is neither dropped nor written unasked.
#include "base/ozgnnormaop_export.h"

#include <QString>

namespace zorvik {
class DataSet;
}

namespace RegistroEnEdicion {

// The question asked about such a record.
OZGNNORMAOP_EXPORT QString pregunta();

// Ends the edit of `registros`, if one is under way. With `conCambios`
// (something was typed) the user is asked pregunta(): "Sí" posts the record
// (a refused post throws, and the record stays in its edit), "No" discards
// it, "Cancelar" (offered when `cancelable`, and then the default) leaves
// it as it is and false is returned. Not cancelable, "Sí" is the default:
// what the user typed is kept unless he says otherwise. An edit without
// changes ends unsaved and unasked. `siNadieResponde` tells, to a handler
// that takes the default unasked, what that default leaves.
OZGNNORMAOP_EXPORT bool terminar(zorvik::DataSet& registros, bool conCambios, bool cancelable,
                                 const QString& siNadieResponde);

} // namespace RegistroEnEdicion
