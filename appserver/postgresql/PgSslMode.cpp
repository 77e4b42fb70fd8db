/*
 * Turns the TLS choice in the environment into one libpq connect option, letting through only the
 * six modes listed here.
 */
#include "appserver/postgresql/PgSslMode.h"

#include "components/UserError.h"

#include <QStringList>

namespace appsrv {

QString pgSslModeOption()
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // Trimmed and lowercased before the check, so " Require " gives sslmode=require; the error
    // message quotes the variable as it was typed.
    const QString given = qEnvironmentVariable("ZORVIK_PG_SSLMODE").trimmed().toLower();
    if (given.isEmpty())
        return {}; // libpq's PGSSLMODE, or its default
    if (!modes.contains(given))
        throw zorvik::UserError(QStringLiteral("El modo TLS \"%1\" de ZORVIK_PG_SSLMODE no es válido; use %2.")
                                    .arg(qEnvironmentVariable("ZORVIK_PG_SSLMODE"), modes.join(QStringLiteral(", "))));
    return QStringLiteral("sslmode=") + given;
}

} // namespace appsrv
