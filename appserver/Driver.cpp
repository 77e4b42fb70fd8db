#include "Driver.h"

namespace appsrv {

Driver::~Driver() = default;

QString statementFailure(const QString& what, const QSqlError& error, const QString& statement)
{
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.text().trimmed();
    return QStringLiteral("%1: %2\nSentencia: %3").arg(what, detail, statement.trimmed());
}

} // namespace appsrv
