/*
 * Turns time limits given in environment variables into PostgreSQL session settings, and lifts the
 * statement limit for the lifetime of one object. fromEnvironment() passes each variable that is
 * set through pgMilliseconds(), and connectOption() writes the results as startup settings for a
 * connection. PgStatementLimitLifted works by SET LOCAL, so it needs a transaction: it opens its
 * own on an idle connection and otherwise uses the caller's.
 */
#include "appserver/postgresql/PgSessionLimits.h"

#include "components/UserError.h"

#include <QRegularExpression>
#include <cmath>
#include <libpq-fe.h>
#include <limits>

namespace appsrv {

std::optional<int> pgMilliseconds(QStringView text)
{
    static const QRegularExpression time(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?|\\.\\d+)\\s*(us|ms|s|min|h|d)?\\s*$"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QStringView unit = m.capturedView(2);
    const double factor = unit == u"us"    ? 0.001
                          : unit == u"s"   ? 1000.0
                          : unit == u"min" ? 60000.0
                          : unit == u"h"   ? 3600000.0
                          : unit == u"d"   ? 86400000.0
                                           : 1.0;
    const double ms = m.capturedView(1).toDouble() * factor;
    // PostgreSQL rounds to its unit, and refuses what an int does not hold.
    const double rounded = std::round(ms);
    // For example, 24d is 2073600000 ms and fits, while 25d is 2160000000 and exceeds 2147483647.
    if (rounded > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    // A limit of 0 means none, so a small positive time must not round down to it: 400us is 0.4 ms
    // and gives 1.
    return rounded == 0 && ms > 0 ? 1 : int(rounded);
}

namespace {

int limitFrom(const char* variable, int fallback)
{
    const QString given = qEnvironmentVariable(variable);
    if (given.trimmed().isEmpty())
        return fallback;
    if (const std::optional<int> ms = pgMilliseconds(given))
        return *ms;
    throw zorvik::UserError(
        QStringLiteral("El valor \"%1\" de %2 no es un tiempo válido; use milisegundos o un número con unidad "
                       "(us, ms, s, min, h, d), por ejemplo 5s, o 0 para no limitar.")
            .arg(given, QLatin1String(variable)));
}

} // namespace

PgSessionLimits PgSessionLimits::fromEnvironment()
{
    PgSessionLimits l;
    l.lockMs = limitFrom("ZORVIK_PG_LOCK_TIMEOUT", l.lockMs);
    l.statementMs = limitFrom("ZORVIK_PG_STATEMENT_TIMEOUT", l.statementMs);
    l.idleTransactionMs = limitFrom("ZORVIK_PG_IDLE_TX_TIMEOUT", l.idleTransactionMs);
    return l;
}

QString PgSessionLimits::connectOption(const QString& extra) const
{
    QString words =
        QStringLiteral("-c lock_timeout=%1 -c statement_timeout=%2 -c idle_in_transaction_session_timeout=%3")
            .arg(lockMs)
            .arg(statementMs)
            .arg(idleTransactionMs);
    if (!extra.isEmpty())
        words += QLatin1Char(' ') + extra;
    // The quotes keep the space-separated words together as one value of libpq's options
    // parameter.
    return QStringLiteral("options='%1'").arg(words);
}

PgStatementLimitLifted::PgStatementLimitLifted(PGconn* connection)
    : conn_(connection)
{
    ownTransaction_ = PQtransactionStatus(conn_) == PQTRANS_IDLE;
    PQclear(PQexec(conn_, ownTransaction_ ? "BEGIN READ ONLY; SET LOCAL statement_timeout = 0"
                                          : "SET LOCAL statement_timeout = 0"));
    // A failure here shows in the statement that follows, in its own words.
}

PgStatementLimitLifted::~PgStatementLimitLifted()
{
    if (ownTransaction_) {
        // This includes a transaction in error; if BEGIN itself failed, the connection is still
        // idle and there is nothing to undo.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
            PQclear(PQexec(conn_, "ROLLBACK")); // it only read
    } else if (PQtransactionStatus(conn_) == PQTRANS_INTRANS) {
        // DEFAULT goes back to the value the connection started with. A failed transaction would
        // refuse the SET, and its rollback undoes the first one anyway.
        PQclear(PQexec(conn_, "SET LOCAL statement_timeout = DEFAULT"));
    }
}

} // namespace appsrv
