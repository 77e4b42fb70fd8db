// The session limits' values, read as PostgreSQL reads a time: the values
// it takes, and nothing for what it refuses.
#include "appserver/postgresql/PgSessionLimits.h"

#include <gtest/gtest.h>

namespace appsrv::test {
namespace {

TEST(PgMillisecondsTest, readsTheUnitsPostgreSqlTakes)
{
    const std::pair<const char*, int> cases[] = {
        {"5000", 5000},
        {"5s", 5000},
        {"1.5s", 1500},
        {"2min", 120000},
        {"1h", 3600000},
        {"1d", 86400000},
        {"250ms", 250},
        {"1500us", 2},
        {"1us", 1},
        {"0", 0},
        {".5s", 500},
        {" 30 s ", 30000},
        {"2147483647", 2147483647},
    };
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(pgMilliseconds(QString::fromLatin1(text)), std::optional<int>(ms)) << text;
}

TEST(PgMillisecondsTest, refusesWhatIsNoTime)
{
    for (const char* text : {"", "cinco", "-5s", "5 sec", "5S", "1e3", "25d", "2147483648", "5s;x", "5 s s"})
        EXPECT_EQ(pgMilliseconds(QString::fromLatin1(text)), std::nullopt) << text;
}

} // namespace
} // namespace appsrv::test
