/*
 * Runs statements over a second Qt SQL connection, to PostgreSQL or to a SQLite file. The
 * constructor registers and opens it under a unique name, each call finds it again by that name,
 * and the destructor closes and removes it. Failures are reported through return values, with the
 * text in `error_`. A later success does not clear that text, so read the return value first.
 */
#include "tests/hostpath/OtherWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace hostpath {

OtherWriter::OtherWriter(const QString& demoFile, const QString& user, const QString& password)
    : name_(QStringLiteral("otro-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db =
        QSqlDatabase::addDatabase(demoFile.isEmpty() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name_);
    if (demoFile.isEmpty()) {
        db.setHostName(qEnvironmentVariable("ZORVIK_PG_HOST"));
        db.setPort(qEnvironmentVariableIntValue("ZORVIK_PG_PORT"));
        db.setDatabaseName(qEnvironmentVariable("ZORVIK_PG_DB"));
        // A given user brings its own password, even an empty one; the two are never mixed with
        // the environment's.
        db.setUserName(user.isEmpty() ? qEnvironmentVariable("ZORVIK_PG_USER") : user);
        db.setPassword(user.isEmpty() ? qEnvironmentVariable("ZORVIK_PG_PASSWORD") : password);
    } else {
        db.setDatabaseName(demoFile);
        // Waits up to five seconds for a lock held by another connection before a statement fails
        // as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open())
        error_ = db.lastError().text();
}

OtherWriter::~OtherWriter()
{
    {
        // The handle must leave this inner scope before removeDatabase, or Qt warns that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

int OtherWriter::run(const QString& statement, const QVariantMap& values)
{
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.prepare(statement)) {
        error_ = q.lastError().text();
        return -1;
    }
    // Keys come without the colon: a value under "id" is bound to ":id".
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        error_ = q.lastError().text();
        return -1;
    }
    return q.numRowsAffected();
}

bool OtherWriter::runAsIs(const QString& statement)
{
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (q.exec(statement))
        return true;
    error_ = q.lastError().text();
    return false;
}

QVariant OtherWriter::value(const QString& query, const QVariantMap& values)
{
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.setForwardOnly(true);
    if (!q.prepare(query)) {
        error_ = q.lastError().text();
        return {};
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec() || !q.next()) {
        error_ = q.lastError().text();
        return {};
    }
    return q.value(0);
}

} // namespace hostpath
