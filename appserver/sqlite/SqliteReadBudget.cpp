/*
 * Caps the size of one value on a connection and words the refusal of a read past the budget.
 */
#include "appserver/sqlite/SqliteReadBudget.h"

#include "components/UserError.h"

#include <sqlite3.h>

namespace appsrv {

void SqliteReadBudget::limit(sqlite3* db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(kBytesPerRead));
}

QString SqliteReadBudget::refusal()
{
    // Shifting by 20 turns bytes into megabytes: the message says 256.
    return QStringLiteral("La consulta lee más de %1 MB de textos y datos de una vez; filtre los registros o pida "
                          "menos columnas.")
        .arg(kBytesPerRead >> 20);
}

void SqliteReadBudget::refuse()
{
    throw zorvik::UserError(refusal());
}

} // namespace appsrv
