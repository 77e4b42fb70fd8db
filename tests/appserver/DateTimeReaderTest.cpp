// Stored date-time text read into local date-times: the same instants and
// wall clock as QDateTime's own local construction, across daylight-saving
// switches too.
#include "appserver/DateTimeReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <ctime>

namespace appsrv {
namespace {

// Runs the test in another time zone of the C library and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")),
          old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

TEST(DateTimeReaderTest, readsTheSameLocalTimesAsQDateTimeAcrossDaylightSavingSwitches)
{
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/America/New_York")))
        GTEST_SKIP() << "no time zone data on this machine";
    const ScopedTimeZone zone(":America/New_York");
    const char* texts[] = {
        "2024-01-15 10:20:30.456",
        "2024-01-15 10:59:59.999", // same hour again: from the remembered offset
        "2024-07-04 23:00:00",
        "2024-03-10 01:59:59", // just before clocks go forward
        "2024-03-10 02:30:00", // a wall-clock time that does not exist that day
        "2024-03-10 03:00:00",
        "2024-11-03 01:30:00", // a wall-clock time that happens twice
        "2024-11-03 02:00:00",     "2024-12-31",
    };
    DateTimeReader reader;
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            const QDateTime got = reader.read(QString::fromLatin1(text));
            const QDateTime expected = QDateTime::fromString(
                QString::fromLatin1(text), QString::fromLatin1(text).size() == 10 ? Qt::ISODate : Qt::ISODateWithMs);
            // A wall-clock time that a switch skips is no local time at all.
            EXPECT_EQ(got.isValid(), expected.isValid());
            if (!expected.isValid())
                continue;
            EXPECT_EQ(got.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            EXPECT_EQ(got.date(), expected.date());
            EXPECT_EQ(got.time(), expected.time());
        }
    }
}

TEST(DateTimeReaderTest, textThatIsNoDateTimeGivesAnInvalidOne)
{
    DateTimeReader reader;
    for (const char* text : {"", "mañana", "2024-13-01 00:00:00", "2024-02-05 25:00:00", "10:00:00 2024-02-05"})
        EXPECT_FALSE(reader.read(QString::fromUtf8(text)).isValid()) << text;
}

} // namespace
} // namespace appsrv
