/*
 * Behaviour the database backends inherit unless they override it, plus the helpers that word a
 * failure. A failed read passes through the backend's own classify, and readFailure picks the
 * refusal from the result. statementFailure builds the whole error, putting advice in the message
 * and the output of statementDetail in the detail.
 */
#include "appserver/Driver.h"

#include "appserver/Refusals.h"

#include <QSqlQuery>

namespace appsrv {

Driver::~Driver() = default;
RowCursor::~RowCursor() = default;

bool Driver::execBound(QSqlQuery& q, const QVariantList& values, QSqlError& error)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values[i]);
    if (q.exec())
        return true;
    error = q.lastError();
    return false;
}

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
    // Out-of-range values are not clamped: 0, 3601 and text that is no number all give 5.
    return ok && s >= 1 && s <= 3600 ? s : 5;
}

QString statementDetail(const QSqlError& error, const QString& statement)
{
    // Qt's general text stands in when the database supplied no words of its own.
    QString words = error.databaseText().trimmed();
    if (words.isEmpty())
        words = error.text().trimmed();
    QString detail = words;
    if (!error.nativeErrorCode().isEmpty())
        detail += QStringLiteral("\nCódigo: ") + error.nativeErrorCode();
    if (!statement.trimmed().isEmpty())
        detail += QStringLiteral("\nSentencia: ") + statement.trimmed();
    return detail;
}

zorvik::UserError statementFailure(const QString& what, const QSqlError& error, const QString& statement)
{
    return zorvik::UserError(
        what + QStringLiteral("; intente de nuevo y, si se repite, avise al administrador del sistema."),
        statementDetail(error, statement));
}

} // namespace appsrv
