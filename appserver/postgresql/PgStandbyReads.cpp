/*
 * Reads the reader connection's two settings over the struct's defaults, so a blank variable
 * leaves its default standing.
 */
#include "appserver/postgresql/PgStandbyReads.h"

#include "appserver/postgresql/PgSessionLimits.h"
#include "components/UserError.h"

namespace appsrv {

using zorvik::UserError;

PgStandbyReads PgStandbyReads::fromEnvironment()
{
    PgStandbyReads r;
    // Case and outer blanks do not count: " Primary" turns preferStandby off, while "standby" or a
    // blank keeps it true.
    const QString reader = qEnvironmentVariable("ZORVIK_PG_READER").trimmed().toLower();
    if (reader == QLatin1String("primary"))
        r.preferStandby = false;
    else if (!reader.isEmpty() && reader != QLatin1String("standby"))
        throw UserError(QStringLiteral("El valor \"%1\" de ZORVIK_PG_READER no es válido; use standby o primary.")
                            .arg(qEnvironmentVariable("ZORVIK_PG_READER")));
    const QString lag = qEnvironmentVariable("ZORVIK_PG_MAX_LAG");
    if (lag.trimmed().isEmpty())
        return r;
    // "2min" gives 120000. A text that is no time throws instead of quietly falling back to 5000.
    const std::optional<int> ms = pgMilliseconds(lag);
    if (!ms)
        throw UserError(QStringLiteral("El valor \"%1\" de ZORVIK_PG_MAX_LAG no es un tiempo válido; use "
                                       "milisegundos o un número con unidad (ms, s, min), por ejemplo 5s.")
                            .arg(lag));
    r.maxLagMs = *ms;
    return r;
}

} // namespace appsrv
