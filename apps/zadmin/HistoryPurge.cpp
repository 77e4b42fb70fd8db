/*
 * Deletes the history of changes recorded before a given day and counts the rows that went.
 * purgeDate turns typed text into a day no later than today; purgeHistory takes such a day, checks
 * the schema, then deletes from GN_HISCA and GN_HISTO in one transaction. A statement that fails
 * throws before the commit.
 */
#include "apps/zadmin/HistoryPurge.h"

#include "appserver/Driver.h"
#include "appserver/MaintenanceTransaction.h"
#include "appserver/SchemaVersion.h"
#include "components/UserError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zadmin {

using zorvik::UserError;

namespace {

qint64 removed(QSqlDatabase& db, const QString& statement, const QString& day)
{
    QSqlQuery q(db);
    if (!q.prepare(statement))
        throw appsrv::statementFailure(QStringLiteral("No se pudo depurar el historial"), q.lastError(), statement);
    q.addBindValue(day);
    if (!q.exec())
        throw appsrv::statementFailure(QStringLiteral("No se pudo depurar el historial"), q.lastError(), statement);
    return q.numRowsAffected();
}

} // namespace

PurgeCount purgeHistory(AdminDatabase& database, const QDate& before)
{
    QSqlDatabase& db = database.db();
    appsrv::requireCurrentSchema(db);
    // SQLite holds the stored text of the triggers, which sorts as it reads.
    const QString older =
        database.isPostgres() ? QStringLiteral("HOR_HIST < CAST(? AS TIMESTAMP)") : QStringLiteral("HOR_HIST < ?");
    // The day itself stays: with 2024-03-01, a row of 2024-02-29 23:59 goes and one of 2024-03-01
    // 00:00 is kept.
    const QString day = before.toString(Qt::ISODate);
    appsrv::MaintenanceTransaction t(db, database.backend());
    PurgeCount count;
    // Fields go first because they are found through their GN_HISTO rows; with those already
    // deleted the subquery would match nothing.
    count.fields = removed(
        db,
        QStringLiteral("DELETE FROM GN_HISCA WHERE IDE_HIST IN (SELECT IDE_HIST FROM GN_HISTO WHERE %1)").arg(older),
        day);
    count.changes = removed(db, QStringLiteral("DELETE FROM GN_HISTO WHERE %1").arg(older), day);
    t.commit();
    return count;
}

QDate purgeDate(const QString& text, const QDate& today)
{
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    // The length is checked as well, so a date followed by a time, such as 2024-03-01T10:00, is
    // refused.
    if (!date.isValid() || text.trimmed().size() != 10)
        throw UserError(QStringLiteral("La fecha de --antes-de \"%1\" no es válida: escríbala como AAAA-MM-DD, por "
                                       "ejemplo %2.")
                            .arg(text, today.addYears(-1).toString(Qt::ISODate)));
    // Today passes, which keeps today's changes and removes those up to yesterday.
    if (date > today)
        throw UserError(QStringLiteral("La fecha de --antes-de %1 es posterior a hoy: se quitarían también los cambios "
                                       "de hoy en adelante; indique una fecha hasta hoy.")
                            .arg(date.toString(Qt::ISODate)));
    return date;
}

} // namespace zadmin
