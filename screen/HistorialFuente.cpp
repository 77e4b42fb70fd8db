/*
 * Serves the history table's cells to the report engine, turning a field name into a column number
 * and passing the request on.
 */
#include "screen/HistorialFuente.h"

#include "reports/TRptHistorial.h"
#include "screen/HistorialNmECoPr.h"

HistorialFuente::HistorialFuente(const HistorialNmECoPr& cambios)
    : cambios_(cambios)
{}

int HistorialFuente::rowCount() const
{
    return cambios_.rowCount();
}

int HistorialFuente::currentRow() const
{
    return cambios_.rowCount() > 0 ? 0 : -1;
}

bool HistorialFuente::hasField(const QString& field) const
{
    return TRptHistorial::campos().contains(field, Qt::CaseInsensitive);
}

QStringList HistorialFuente::fieldNames() const
{
    return TRptHistorial::campos();
}

QVariant HistorialFuente::value(int row, const QString& field) const
{
    return text(row, field);
}

QString HistorialFuente::text(int row, const QString& field) const
{
    // The upper-cased name must match exactly, so campos() has to hold upper-case names; an
    // unknown field gives -1 and an empty text.
    const qsizetype at = TRptHistorial::campos().indexOf(field.toUpper());
    return at < 0 ? QString() : cambios_.texto(row, HistorialNmECoPr::Columna(at));
}
