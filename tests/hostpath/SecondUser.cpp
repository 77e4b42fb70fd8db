/*
 * Supplies the sign-in of a second user, carlos, for either backend. For PostgreSQL it first
 * creates or updates the role over a short-lived connection of its own; for the embedded file it
 * looks the user up among the demo users.
 */
#include "tests/hostpath/SecondUser.h"

#include "apps/zhost/DemoUsers.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace hostpath {

SignIn carlos(bool postgres)
{
    if (postgres) {
        // Statements of the superuser's own connection, as an administrator adds a user.
        const QString name = QStringLiteral("roles-carlos");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(qEnvironmentVariable("ZORVIK_PG_HOST"));
            db.setPort(qEnvironmentVariableIntValue("ZORVIK_PG_PORT"));
            db.setDatabaseName(qEnvironmentVariable("ZORVIK_PG_DB"));
            db.setUserName(qEnvironmentVariable("ZORVIK_PG_USER"));
            db.setPassword(qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
            // EXPECT is used because ASSERT cannot return from a function with a result. A failure
            // is recorded and the sign-in is still returned.
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            // The order matters: the role must exist before it is altered and granted. The
            // existence check lets the function run repeatedly against one server.
            for (const char* sql :
                 {"DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'carlos') "
                  "THEN CREATE ROLE carlos LOGIN; END IF; END $$",
                  "ALTER ROLE carlos LOGIN PASSWORD 'prueba-carlos'", "GRANT zorvik_usuario TO carlos"}) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
            }
        }
        // Runs after the block above has released the connection and its queries, as Qt requires.
        QSqlDatabase::removeDatabase(name);
        return {QStringLiteral("carlos"), QStringLiteral("prueba-carlos")};
    }
    const zhost::DemoUsers demo = zhost::DemoUsers::load(
        zhost::DemoUsers::locate(QCoreApplication::applicationDirPath()), QProcessEnvironment::systemEnvironment());
    const std::optional<zhost::DemoUser> user = demo.find(QStringLiteral("CARLOS"));
    return user ? SignIn{user->code, user->password} : SignIn{};
}

} // namespace hostpath
