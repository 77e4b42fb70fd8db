// The database server ends the module's sessions under a loaded screen (a
// restart of the server, a dropped network): whatever the user does next is
// answered on the screen, and the host goes on running and unloads the
// module as usual.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"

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
    for (int i = 0; i < 8; ++i)
        boxes.answer(QStringLiteral("Aceptar"));
    // The record the server refused is saved again when the user leaves it.
    boxes.answerEvery(QStringLiteral("¿Guardar los cambios del registro?"), QStringLiteral("Sí"));

    click(QStringLiteral("nbNext"));
    QTest::qWait(20); // the names' message comes after the painting
    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
    click(QStringLiteral("nbPost"));
    chooseCompany(2);
    QTest::qWait(20);

    EXPECT_FALSE(boxes.texts().isEmpty()) << "the loss is told";
    ASSERT_NE(screen(), nullptr) << "the host still has the screen";
    unload();
    EXPECT_EQ(screen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, LostConnection, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
