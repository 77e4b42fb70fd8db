// A date-time another program stored reads as stored whatever the user's
// time zone, also a time that the zone's daylight-saving switch skips: it
// shows, and the record is found by it again when the user edits it.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"
#include "tests/support/ScopedTimeZone.h"

#include <QDir>
#include <QLabel>

namespace hostpath {
namespace {

using zorvik::test::ScopedTimeZone;

class StoredTimes : public HostPathTest {};

TEST_P(StoredTimes, aTimeTheUsersZoneSkipsShowsAndTheRecordIsEditedByIt)
{
    if (!ScopedTimeZone::known("Europe/Madrid"))
        GTEST_SKIP() << "no time zone data on this machine";
    const ScopedTimeZone madrid(":Europe/Madrid"); // clocks went from 02:00 to 03:00 on 2024-03-31
    ASSERT_TRUE(load());
    showEditPanel();
    OtherWriter other(isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    const QString account = text(QStringLiteral("DBEdit6"));
    const QVariantMap key{{QStringLiteral("c"), account}};
    ASSERT_EQ(other.run(QStringLiteral("UPDATE NM_ECOPR SET ACT_HORA = '2024-03-31 02:30:00.000' "
                                       "WHERE COD_EMPR = 1 AND COD_CUEN = :c"),
                        key),
              1)
        << other.error().toStdString();
    click(QStringLiteral("nbRefresh"));
    auto* fecha = child<QLabel>(QStringLiteral("LblAuditFecha"));
    ASSERT_NE(fecha, nullptr);
    EXPECT_EQ(fecha->text(), QStringLiteral("31/03/2024 02:30:00"));

    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
    click(QStringLiteral("nbPost"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(other.value(QStringLiteral("SELECT CAR_GORD FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"), key)
                  .toString()
                  .trimmed(),
              QStringLiteral("Tesorero"))
        << "the record was found by the time it was read with";
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredTimes, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
