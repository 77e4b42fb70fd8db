/*
 * Ends an edit by posting or cancelling it, or leaves it open and returns false so that the caller
 * stops.
 */
#include "base/RegistroEnEdicion.h"

#include "components/Application.h"
#include "components/DataSet.h"

using namespace zorvik;

namespace RegistroEnEdicion {

QString pregunta()
{
    return QStringLiteral("¿Guardar los cambios del registro?");
}

bool terminar(DataSet& registros, bool conCambios, bool cancelable, const QString& siNadieResponde)
{
    if (!registros.isEditing())
        return true;
    // Stands when nothing was typed: the edit then goes through cancel() without a question, and
    // true is returned.
    Answer answer = Answer::No;
    if (conCambios)
        answer = Application::instance().ask(
            {pregunta(), cancelable, cancelable ? Answer::Cancel : Answer::Yes, siNadieResponde});
    switch (answer) {
    case Answer::Yes:
        registros.post();
        return true;
    case Answer::No:
        registros.cancel();
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

} // namespace RegistroEnEdicion
