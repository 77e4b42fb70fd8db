/*
 * Builds the Spanish sentences shown to the user; the functions only return text, and callers such
 * as ReadStatement throw it in a UserError.
 */
#include "appserver/Refusals.h"

#include "appserver/Driver.h"

namespace appsrv {

QString severalStatementsRefusal(const QString& provider)
{
    // Carries its own leading space, so that an empty provider leaves "La consulta contiene" with
    // no gap.
    const QString where = provider.isEmpty() ? QString() : QStringLiteral(" enviada al proveedor \"%1\"").arg(provider);
    return QStringLiteral(
               "La consulta%1 contiene más de una sentencia SQL; solo se admite una única consulta de lectura.")
        .arg(where);
}

QString writeRefusal()
{
    // ReadStatement also gives this for a statement that writes nothing but has no result columns.
    return QStringLiteral("La consulta intenta modificar datos; este proveedor solo admite consultas de lectura.");
}

QString busyRefusal()
{
    return QStringLiteral("La base de datos está ocupada por otro usuario; intente de nuevo en unos segundos.");
}

QString readOnlyRefusal(const QString& file)
{
    return QStringLiteral("La base de datos %1 es de solo lectura: puede consultar los registros, pero no se guardó "
                          "ningún cambio. Pida permiso de escritura sobre el archivo y su carpeta para modificarlos.")
        .arg(file);
}

QString busyWriteRefusal()
{
    return QStringLiteral("El registro está ocupado por otro usuario; intente de nuevo.");
}

QString lostConnectionRefusal()
{
    return QStringLiteral("Se perdió la conexión con el servidor de base de datos; se reconectará en la próxima "
                          "acción. Intente de nuevo.");
}

QString timeoutRefusal()
{
    // The limit is asked for on each call: 30 would read "más de 30 segundos".
    return QStringLiteral("La consulta tardó más de %1 segundos y se canceló; acote los criterios e intente de nuevo.")
        .arg(readTimeoutSeconds());
}

QString accessRefusal()
{
    // ReadStatement::fail tests for this before the timeout, so a guard's refusal wins over an
    // interrupt.
    return QStringLiteral("La consulta lee datos o usa funciones que este usuario no puede consultar; quítelos de la "
                          "consulta.");
}

} // namespace appsrv
