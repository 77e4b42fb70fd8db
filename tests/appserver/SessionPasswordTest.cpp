// Where the password of a PostgreSQL session is while it is open: libpq's
// connections hold it, the Qt objects do not; a reconnect after the server
// ended both sessions signs in again with libpq's copy, without asking.
#include "tests/appserver/ServerFixture.h"

#include "appserver/postgresql/PgDriver.h"
#include "appserver/postgresql/PgPassword.h"

#include <QSqlError>
#include <QSqlQuery>

namespace appsrv::test {
namespace {

class SessionPasswordTest : public ServerTest {};

QVariant valueOf(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// Neither the Qt connection nor Qt's list of connections keeps a copy; the
// only one left is libpq's own.
void expectOnlyLibpqHolds(QSqlDatabase& db, const QString& password)
{
    EXPECT_TRUE(db.password().isEmpty());
    EXPECT_TRUE(QSqlDatabase::database(db.connectionName(), false).password().isEmpty());
    EXPECT_FALSE(db.connectOptions().contains(password));
    EXPECT_EQ(libpqPassword(db), std::optional<QString>(password));
}

TEST_P(SessionPasswordTest, onlyLibpqHoldsThePasswordWhileTheSessionIsOpen)
{
    const zorvik::ConnectionParams p = standardParams();
    ASSERT_FALSE(p.password.isEmpty());
    PgDriver driver(p);
    expectOnlyLibpqHolds(driver.database(), p.password);
    expectOnlyLibpqHolds(driver.readOnlyDatabase(), p.password);
}

TEST_P(SessionPasswordTest, aReconnectAfterTheServerEndedBothSessionsTakesLibpqsCopy)
{
    const zorvik::ConnectionParams p = standardParams();
    PgDriver driver(p);
    const QString pids = QStringLiteral("%1, %2").arg(
        valueOf(driver.database(), QStringLiteral("SELECT pg_backend_pid()")).toString(),
        valueOf(driver.readOnlyDatabase(), QStringLiteral("SELECT pg_backend_pid()")).toString());
    otherProgram(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid IN (%1)").arg(pids));
    EXPECT_FALSE(valueOf(driver.database(), QStringLiteral("SELECT 1")).isValid()) << "the session is gone";

    driver.resume();
    EXPECT_EQ(valueOf(driver.database(), QStringLiteral("SELECT CURRENT_USER")).toString(), p.user);
    EXPECT_EQ(valueOf(driver.database(), QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("5s"));
    // The reader is the reader again, read only.
    EXPECT_EQ(valueOf(driver.readOnlyDatabase(), QStringLiteral("SELECT CURRENT_USER")).toString(),
              QStringLiteral("zorvik_lector"));
    EXPECT_EQ(valueOf(driver.readOnlyDatabase(), QStringLiteral("SHOW default_transaction_read_only")).toString(),
              QStringLiteral("on"));
    expectOnlyLibpqHolds(driver.database(), p.password);
    expectOnlyLibpqHolds(driver.readOnlyDatabase(), p.password);
}

TEST_P(SessionPasswordTest, withNoConnectionLeftToTakeItFromTheReconnectSaysSo)
{
    PgDriver driver(standardParams());
    driver.database().close();
    driver.readOnlyDatabase().close();
    const QString message = refusal([&] { driver.resume(); });
    EXPECT_TRUE(message.contains(QStringLiteral("vuelva a entrar"))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionPasswordTest, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace appsrv::test
