// A timestamp as PostgreSQL prints it becomes the stored form the server
// reads and finds rows by, as the database's own to_char(…, 'YYYY-MM-DD
// HH24:MI:SS.MS') made it: three digits of milliseconds, cut, not rounded;
// any other shape stays as printed.
#include "appserver/postgresql/PgTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace appsrv::test {
namespace {

TEST(PgTimestamp, aPrintedTimestampBecomesItsStoredForm)
{
    const struct {
        const char* printed;
        const char* stored; // null: not of the shape, stays as printed
    } cases[] = {
        {"2025-03-14 09:26:53.589", "2025-03-14 09:26:53.589"},
        {"2025-03-14 09:26:53.58", "2025-03-14 09:26:53.580"},
        {"2025-03-14 09:26:53.5", "2025-03-14 09:26:53.500"},
        {"2025-03-14 09:26:53", "2025-03-14 09:26:53.000"},
        {"2025-03-14 09:26:53.589999", "2025-03-14 09:26:53.589"},
        {"0044-03-15 10:00:00", "0044-03-15 10:00:00.000"},
        {"9999-12-31 23:59:59.999", "9999-12-31 23:59:59.999"},
        {"infinity", nullptr},
        {"-infinity", nullptr},
        {"0044-03-15 10:00:00 BC", nullptr},
        {"10000-01-01 00:00:00", nullptr},
        {"2025-03-14 09:26:53.", nullptr},
        {"2025-03-14 09:26:53.1234567", nullptr},
        {"2025-03-14 09:26:53+01", nullptr},
        {"2025-03-14T09:26:53", nullptr},
        {"2025-3-14 09:26:53.5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        char out[23];
        std::memset(out, '#', sizeof out);
        const bool made = pgStoredTimestamp(c.printed, int(std::strlen(c.printed)), out);
        EXPECT_EQ(made, c.stored != nullptr);
        EXPECT_EQ(std::string(out, sizeof out), c.stored ? std::string(c.stored) : std::string(23, '#'));
    }
}

} // namespace
} // namespace appsrv::test
