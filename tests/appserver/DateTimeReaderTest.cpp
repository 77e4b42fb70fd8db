// Stored date-time text read as the wall-clock times written.
#include "appserver/DateTimeReader.h"

#include "appserver/ColumnTypes.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace appsrv {
namespace {

// A stored date-time has no zone: it reads as the wall-clock time written,
// in every zone, also where a daylight-saving switch skips or repeats it,
// and is written back as the same time.
TEST(DateTimeReaderTest, readsTheStoredWallClockTimeInEveryZone)
{
    const struct {
        const char* stored;
        const char* writtenBack;
    } cases[] = {
        {"2024-01-15 10:20:30.456", "2024-01-15 10:20:30.456"},
        {"2024-03-31 02:30:00.000", "2024-03-31 02:30:00.000"}, // skipped in Madrid that day
        {"2024-03-10 02:30:00", "2024-03-10 02:30:00.000"},     // skipped in New York that day
        {"2024-10-27 02:30:00.000", "2024-10-27 02:30:00.000"}, // twice in Madrid
        {"2024-11-03 01:30:00", "2024-11-03 01:30:00.000"},     // twice in New York
        {"2024-03-31T02:30:00.000", "2024-03-31 02:30:00.000"}, // through the ISO reader
        {"2024-12-31", "2024-12-31 00:00:00.000"},
    };
    for (const char* zone : {"Europe/Madrid", "America/New_York", "UTC"}) {
        if (!zorvik::test::ScopedTimeZone::known(zone))
            continue;
        SCOPED_TRACE(zone);
        const zorvik::test::ScopedTimeZone inZone((QByteArray(":") + zone).constData());
        DateTimeReader reader;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stored);
            const QString written = QString::fromLatin1(c.writtenBack);
            const QDateTime got = reader.read(QString::fromLatin1(c.stored));
            ASSERT_TRUE(got.isValid());
            EXPECT_EQ(got.date(), QDate::fromString(written.left(10), Qt::ISODate));
            EXPECT_EQ(got.time(), QTime::fromString(written.mid(11), Qt::ISODateWithMs));
            EXPECT_EQ(storedDateTimeText(got), written);
            EXPECT_EQ(parseStoredDateTime(QString::fromLatin1(c.stored)), got);
        }
    }
}

TEST(DateTimeReaderTest, textThatIsNoDateTimeGivesAnInvalidOne)
{
    const DateTimeReader reader;
    for (const char* text : {"", "mañana", "2024-13-01 00:00:00", "2024-02-05 25:00:00", "10:00:00 2024-02-05"})
        EXPECT_FALSE(reader.read(QString::fromUtf8(text)).isValid()) << text;
}

} // namespace
} // namespace appsrv
