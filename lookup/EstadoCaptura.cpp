/*
 * Builds the shared lookup state on first use, then returns it.
 */
#include "lookup/EstadoCaptura.h"

EstadoCaptura& estadoCaptura()
{
    static EstadoCaptura estado;
    return estado;
}

TCaptura* CapturaActual()
{
    return estadoCaptura().captura;
}
