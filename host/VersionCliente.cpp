/*
 * Copies both halves out of the view, so the result stays valid after the host's text is gone.
 */
#include "host/VersionCliente.h"

namespace CNmECoPR {

VersionCliente SepararVersionCliente(QStringView pStTexto)
{
    const qsizetype separador = pStTexto.indexOf(u';');
    if (separador < 0)
        return {pStTexto.toString(), QString()};
    return {pStTexto.first(separador).toString(), pStTexto.sliced(separador + 1).toString()};
}

} // namespace CNmECoPR
