/*
 * Fallbacks for a provider that only reads: fetchInto hands on the result of fetch, openStream
 * offers no cursor, and both ways of applying changes refuse with an error naming the provider.
 */
#include "appserver/Provider.h"

#include "components/UserError.h"

namespace appsrv {

Provider::~Provider() = default;

void Provider::fetchInto(const QString& commandText, const zorvik::ParamList& params, zorvik::PacketSink into)
{
    into.take(fetch(commandText, params));
}

std::unique_ptr<RowCursor> Provider::openStream(const QString&, const zorvik::ParamList&, QList<zorvik::ColumnDef>&)
{
    // The column list is left untouched when there is no stream.
    return nullptr;
}

void Provider::applyChange(const zorvik::RecordChange&)
{
    throw zorvik::UserError(QStringLiteral("El proveedor \"%1\" es de solo lectura: no acepta cambios.").arg(name_));
}

void Provider::applyChanges(const QList<zorvik::RecordChange>&, const QString&)
{
    throw zorvik::UserError(QStringLiteral("El proveedor \"%1\" es de solo lectura: no acepta cambios.").arg(name_));
}

} // namespace appsrv
