#pragma once
// Keys named as a Spanish keyboard labels them, for every tooltip and menu,
// whatever translation of Qt's own texts is loaded (Qt names them in
// English, or as its translator says).
#include "controls/ozorvikcontrols_export.h"

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;

namespace zorvik {

// "Ctrl+Inicio", "Mayús+F3", "AvPág", "Alt+Abajo", "Ctrl++".
OZORVIKCONTROLS_EXPORT QString keyName(const QKeySequence& keys);

// "Insertar (Ctrl+Insert, Ctrl+N)": a hint that names its keys; the hint
// alone when it has none.
OZORVIKCONTROLS_EXPORT QString hintWithKeys(const QString& hint, const QList<QKeySequence>& keys);

// Gives `action` the text `text`, shown in a menu with the Spanish name of
// its first shortcut beside it (a menu would otherwise name it itself).
OZORVIKCONTROLS_EXPORT void setMenuText(QAction& action, const QString& text);

} // namespace zorvik
