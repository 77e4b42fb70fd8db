#pragma once
// The state that the lookup routines and the lookup dialog share while one
// lookup runs. There is one dialog and the dialog is modal, so one lookup at
// a time: the state lives in one place for the whole process.
#include <QPointer>
#include <QString>
#include <QStringList>

class TCaptura;

namespace zorvik {
class ZPField;
}

struct EstadoCaptura {
    // The lookup button of the lookup under way; its ValorLookUp is written
    // by Accept. Stays set after the lookup until the next one.
    QPointer<zorvik::ZPField> CampoActual;
    // The caller's titles list itself (not a copy), only while the lookup
    // runs: it belongs to the caller, so it is let go when the lookup ends.
    QStringList* TitulosActuales = nullptr;
    // Set when the user accepted a row by double click.
    bool AceptadoConDobleClic = false;
    // Search text as it was before the last key press or search by value.
    QString TextoAnterior;
    // The dialog instance, registered by its constructor.
    TCaptura* captura = nullptr;
};

EstadoCaptura& estadoCaptura();

// The lookup dialog created at load (registered by TCaptura's constructor,
// cleared by its destructor, which also empties TextoAnterior); null while
// the module is not loaded.
TCaptura* CapturaActual();
