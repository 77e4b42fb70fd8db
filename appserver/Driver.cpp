/*
 * Holds what the backends share: refusal messages for reads, the read time limit and the text of a
 * failed statement.
 */
#include "appserver/Driver.h"

#include "appserver/Refusals.h"

namespace appsrv {

Driver::~Driver() = default;

QString Driver::readFailure(const QSqlError& error) const
{
    switch (classify(error)) {
    case Failure::ReadOnly:
        return writeRefusal();
    case Failure::Busy:
        return busyRefusal();
    default:
        return {};
    }
}

int readTimeoutSeconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("ZORVIK_READ_TIMEOUT", &ok);
    // Unset or non-numeric text leaves ok false and gives 5; so do 0 and 3601, just outside the
    // range.
    return ok && s >= 1 && s <= 3600 ? s : 5;
}

QString statementFailure(const QString& what, const QSqlError& error, const QString& statement)
{
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.text().trimmed();
    return QStringLiteral("%1: %2\nSentencia: %3").arg(what, detail, statement.trimmed());
}

} // namespace appsrv
