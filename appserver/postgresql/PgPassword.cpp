/*
 * Opens a Qt database connection without leaving the password in the QSqlDatabase, and reads it
 * back from the libpq connection underneath. libpqPassword goes through libpqHandle, so it works
 * only while the driver still has its handle.
 */
#include "appserver/postgresql/PgPassword.h"

#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>

namespace appsrv {

bool openForgettingPassword(QSqlDatabase& db, const QString& password)
{
    db.setPassword(password);
    const bool opened = db.open();
    db.setPassword(QString());
    return opened;
}

PGconn* libpqHandle(const QSqlDatabase& db) noexcept
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant h = driver->handle();
    // Qt names the type by the typedef or by the struct behind it.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so constData() is the address of a PGconn*.
    return *static_cast<PGconn* const*>(h.constData());
}

std::optional<QString> libpqPassword(const QSqlDatabase& db)
{
    PGconn* conn = libpqHandle(db);
    if (!conn)
        return std::nullopt;
    const char* password = PQpass(conn);
    return password ? QString::fromUtf8(password) : QString();
}

} // namespace appsrv
