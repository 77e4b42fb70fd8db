// How long a PostgreSQL session waits: the limits of the environment on both
// connections, refused when they are no time, and a record read that keeps
// its rows coming past the statement limit while a write does not.
#include "tests/appserver/ServerFixture.h"
#include "tests/appserver/TableHolder.h"

#include "appserver/AppServer.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/postgresql/PgSessionLimits.h"
#include "tests/support/ScopedEnv.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>

namespace appsrv::test {
namespace {

using zorvik::test::ScopedEnv;

// Sets the timeout variables in the environment, opens PostgreSQL sessions under them and compares
// what the sessions do with what was asked. One test reads the settings back from both connections
// of a driver, one expects a malformed value to stop the sign-in, and one blocks a read and then a
// write behind a lock held by another session. Each variable is set before the driver or server is
// created, and its guard outlives that object's use.
class SessionLimitsTest : public ServerTest {};

QString shown(QSqlDatabase& db, const char* setting)
{
    QSqlQuery q(db);
    // SHOW takes no bound parameter, so the name is joined into the text; pass only fixed setting
    // names. A failure is recorded without ending the test, and the empty result then fails the
    // caller's comparison as well.
    if (!q.exec(QStringLiteral("SHOW ") + QLatin1String(setting)) || !q.next()) {
        ADD_FAILURE() << setting << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.value(0).toString();
}

TEST_P(SessionLimitsTest, theEnvironmentsLimitsHoldOnBothConnections)
{
    struct Case {
        const char *lock, *statement, *idle;
        const char *shownLock, *shownStatement, *shownIdle;
        const char* readerLock; // never past the reader's own, 4/5 of ZORVIK_READ_TIMEOUT (5 s)
    };
    // A bare number counts as milliseconds and blanks around the number or unit are accepted. The
    // reader's lock limit is the smaller of the variable and 4 s: 1500 gives 1500ms, while 0,
    // which switches the limit off on the main connection, still gives 4s.
    const Case cases[] = {
        {"", "", "", "5s", "30s", "1min", "4s"},
        {"2s", "1min", "0", "2s", "1min", "0", "2s"},
        {"1500", " 45 s ", "10min", "1500ms", "45s", "10min", "1500ms"},
        {"0", "0.5h", "1d", "0", "30min", "1d", "4s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + " / " + c.statement + " / " + c.idle);
        const ScopedEnv lock("ZORVIK_PG_LOCK_TIMEOUT", c.lock);
        const ScopedEnv statement("ZORVIK_PG_STATEMENT_TIMEOUT", c.statement);
        const ScopedEnv idle("ZORVIK_PG_IDLE_TX_TIMEOUT", c.idle);
        PgDriver driver(standardParams());
        for (QSqlDatabase* db : {&driver.database(), &driver.readOnlyDatabase()})
            EXPECT_EQ(shown(*db, "idle_in_transaction_session_timeout"), QLatin1String(c.shownIdle));
        EXPECT_EQ(shown(driver.database(), "lock_timeout"), QLatin1String(c.shownLock));
        EXPECT_EQ(shown(driver.database(), "statement_timeout"), QLatin1String(c.shownStatement));
        EXPECT_EQ(shown(driver.readOnlyDatabase(), "lock_timeout"), QLatin1String(c.readerLock));
        // Fixed for the reader in every row, even where the main connection gets 30min.
        EXPECT_EQ(shown(driver.readOnlyDatabase(), "statement_timeout"), QStringLiteral("5s"));
    }
}

TEST_P(SessionLimitsTest, aValueThatIsNoTimeIsRefusedNamingItsVariable)
{
    for (const char* variable :
         {"ZORVIK_PG_LOCK_TIMEOUT", "ZORVIK_PG_STATEMENT_TIMEOUT", "ZORVIK_PG_IDLE_TX_TIMEOUT"}) {
        // Units are case-sensitive and exponents are refused. 25d is 2,160,000,000 ms, beyond the
        // 2,147,483,647 that a PostgreSQL timeout can hold, whereas 1d passes above.
        for (const char* value : {"cinco", "-5s", "5 sec", "5S", "1e3", "25d", "5s; statement_timeout=0"}) {
            SCOPED_TRACE(std::string(variable) + "=" + value);
            const ScopedEnv bad(variable, value);
            const QString message = refusal([&] { createServer(standardParams()); });
            EXPECT_TRUE(message.contains(QLatin1String(variable)) && message.contains(QLatin1String(value)) &&
                        message.contains(QStringLiteral("no es un tiempo válido")))
                << message.toStdString();
        }
    }
}

TEST_P(SessionLimitsTest, aRecordReadOutlastsTheStatementLimitWhereAWriteIsRefused)
{
    const ScopedEnv statement("ZORVIK_PG_STATEMENT_TIMEOUT", "300ms");
    // Far longer than the statement limit, so that the 300 ms run out first when the write is
    // blocked.
    const ScopedEnv lock("ZORVIK_PG_LOCK_TIMEOUT", "20s");
    std::unique_ptr<zorvik::RemoteServer> s = connect();
    const zorvik::DataPacket before = fetchRecords(*s);
    ASSERT_FALSE(before.rows.isEmpty());
    {
        const TableHolder other(1.0);
        ASSERT_TRUE(other.sent());
        // Without this wait the read could finish before the lock is taken, and the elapsed time
        // would prove nothing.
        ASSERT_TRUE(TableHolder::waitUntilHeld());
        QElapsedTimer waited;
        waited.start();
        // A new text, prepared under the lock too.
        const zorvik::DataPacket read = fetchRecords(*s, filters({{"COD_EMPR", 1}}));
        EXPECT_GT(waited.elapsed(), 300) << "the read waited for the other session";
        EXPECT_FALSE(read.rows.isEmpty());
    }
    {
        const TableHolder other(1.0);
        ASSERT_TRUE(other.sent());
        ASSERT_TRUE(TableHolder::waitUntilHeld());
        const QString message = refusal([&] {
            s->applyChange(QStringLiteral("DtsPNmECoPr"),
                           updateOf(before, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Tesorero")}}));
        });
        EXPECT_EQ(message, QStringLiteral("El registro está ocupado por otro usuario; intente de nuevo."));
    }
    EXPECT_EQ(fetchRecords(*s).rows, before.rows) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionLimitsTest, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace appsrv::test
