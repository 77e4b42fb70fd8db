// The server parameter of a PostgreSQL connection, one server or a primary
// with its standbys, as libpq takes it; and the reader's settings for a
// cluster.
#include "appserver/postgresql/PgDriver.h"
#include "appserver/postgresql/PgStandbyReads.h"
#include "components/UserError.h"

#include <gtest/gtest.h>

namespace appsrv::test {
namespace {

// Server texts go through pgAddress() and reader settings through
// PgStandbyReads::fromEnvironment(), each checked against a table of inputs and results. Hosts and
// ports come out as two comma-separated lists in the same order, with 5432 for a host that names
// no port, while the single port is the first host's: " db1:6000 , db2 " gives "db1,db2",
// "6000,5432" and 6000. The settings tests change the process environment, so their fixture clears
// both variables after each test.
TEST(PgClusterAddressTest, listsEveryHostWithItsPort)
{
    struct Case {
        const char* server;
        const char* hosts;
        int port;
        const char* ports;
    };
    const Case cases[] = {
        {"", "localhost", 5432, "5432"},
        {"db1", "db1", 5432, "5432"},
        {"db1:5433", "db1", 5433, "5433"},
        {"db1:5432,db2:5433", "db1,db2", 5432, "5432,5433"},
        {" db1:6000 , db2 ", "db1,db2", 6000, "6000,5432"},
        {"10.0.0.1:5432,10.0.0.2:5432,10.0.0.3:5434", "10.0.0.1,10.0.0.2,10.0.0.3", 5432, "5432,5432,5434"},
    };
    for (const Case& c : cases) {
        zorvik::ConnectionParams p;
        p.server = QString::fromLatin1(c.server);
        p.alias = QStringLiteral(" zorvik ");
        const PgAddress a = pgAddress(p);
        EXPECT_EQ(a.host, QLatin1String(c.hosts)) << c.server;
        EXPECT_EQ(a.port, c.port) << c.server;
        EXPECT_EQ(a.ports, QLatin1String(c.ports)) << c.server;
        EXPECT_EQ(a.database, QStringLiteral("zorvik")) << c.server;
    }
}

class StandbyReadsSettings : public ::testing::Test {
protected:
    // Environment variables outlive a test within the process, so a value left behind would reach
    // whatever reads the settings next.
    void TearDown() override
    {
        qunsetenv("ZORVIK_PG_READER");
        qunsetenv("ZORVIK_PG_MAX_LAG");
    }
};

// Case and surrounding blanks do not matter for the reader, and an empty text means the default:
// standby preferred, 5000 ms of lag. A lag of "0" is a value of its own, not the default.
TEST_F(StandbyReadsSettings, takesTheReaderPlaceAndTheLagAllowed)
{
    struct Case {
        const char* reader;
        const char* lag;
        bool preferStandby;
        int lagMs;
    };
    const Case cases[] = {
        {"", "", true, 5000},         {"standby", "250ms", true, 250},
        {"PRIMARY", "", false, 5000}, {" primary ", "2s", false, 2000},
        {"Standby", "0", true, 0},
    };
    for (const Case& c : cases) {
        // Both variables are set on every pass, even to an empty text, so no value carries over
        // from the case before.
        qputenv("ZORVIK_PG_READER", c.reader);
        qputenv("ZORVIK_PG_MAX_LAG", c.lag);
        const PgStandbyReads r = PgStandbyReads::fromEnvironment();
        EXPECT_EQ(r.preferStandby, c.preferStandby) << c.reader;
        EXPECT_EQ(r.maxLagMs, c.lagMs) << c.lag;
    }
}

TEST_F(StandbyReadsSettings, refusesWhatItDoesNotTakeNamingTheVariable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ZORVIK_PG_READER", "replica"},
        {"ZORVIK_PG_READER", "prefer-standby"},
        {"ZORVIK_PG_MAX_LAG", "cinco"},
        {"ZORVIK_PG_MAX_LAG", "-1s"},
    };
    for (const auto& [variable, value] : cases) {
        // Clears the variable of the case before. Otherwise the refused "prefer-standby" would
        // still be set when the lag is tried, and the error could name the wrong variable.
        TearDown();
        qputenv(variable, value);
        try {
            PgStandbyReads::fromEnvironment();
            ADD_FAILURE() << variable << "=" << value << " was taken";
        } catch (const zorvik::UserError& e) {
            // The message must hold both the variable and the refused value, so whoever set it can
            // find it.
            EXPECT_TRUE(e.message().contains(QLatin1String(variable))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(value))) << e.message().toStdString();
        }
    }
}

} // namespace
} // namespace appsrv::test
