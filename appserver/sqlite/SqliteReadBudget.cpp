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
    return QStringLiteral("La consulta lee más de %1 MB de textos y datos de una vez; filtre los registros o pida "
                          "menos columnas.")
        .arg(kBytesPerRead >> 20);
}

void SqliteReadBudget::take(sqlite3_stmt* st, int column)
{
    const int type = sqlite3_column_type(st, column);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB)
        return;
    // A text of a UTF-8 database and a blob give their size as they are.
    left_ -= sqlite3_column_bytes(st, column);
    if (left_ < 0)
        throw zorvik::UserError(refusal());
}

} // namespace appsrv
