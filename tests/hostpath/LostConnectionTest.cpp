// The database server ends the module's sessions under a loaded screen (a
// restart of the server, a dropped network): whatever the user does next is
// answered on the screen, and the host goes on running and unloads the
// module as usual.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"

#include <QLabel>
#include <QTest>

namespace hostpath {
namespace {

class LostConnection : public HostPathTest {};

TEST_P(LostConnection, theUsersActionsAfterTheLossAreAnsweredOnTheScreen)
{
    ASSERT_TRUE(load());
    showEditPanel();
    OtherWriter other{QString()};
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    ASSERT_GT(other.run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE pid <> pg_backend_pid() AND datname = current_database()")),
              0)
        << other.error().toStdString();

    // The next action opens the connections again: the user goes on as
    // before, with nothing to answer.
    click(QStringLiteral("nbNext"));
    QTest::qWait(20); // the names' message comes after the painting
    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
    click(QStringLiteral("nbPost"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("LblStatusEstado"))->text(), QStringLiteral("Consulta")) << "posted";
    chooseCompany(2);
    QTest::qWait(20);
    EXPECT_EQ(companyShown(), 2);

    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(screen(), nullptr) << "the host still has the screen";
    unload();
    EXPECT_EQ(screen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, LostConnection, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
