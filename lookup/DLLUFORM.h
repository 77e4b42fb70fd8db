#pragma once
// The two routines that run one lookup from start to end: they load the
// lookup dialog with a statement, its source columns, destination fields
// and titles, open the statement without rows, show the dialog modally and
// hand the accepted values back.
#include <QString>
#include <QStringList>

namespace zorvik {
class Connection;
class DataSet;
class ZPField;
} // namespace zorvik

// Runs the lookup that `button` describes; true when the user accepted a row.
// Throws what the server refuses of the statement (no dialog is shown then).
bool AbrirCaptura(zorvik::ZPField& button);

// True when the dialog was closed by Accept or by a double click on a row.
// `valores` receives the accepted row's values (one per line of `variables`)
// only when at least one was taken; `titulos` is read while the dialog is open.
bool EjecutarCaptura(zorvik::Connection* conexion, zorvik::DataSet* dataSet, const QStringList& sql,
                     const QStringList& variables, const QStringList& destino, QStringList& valores,
                     QStringList& titulos, const QString& titulo);
