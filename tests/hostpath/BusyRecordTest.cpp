// A post while another user's program holds the table: the screen waits no
// longer than the session's lock limit, says so in one sentence and keeps
// the record in edit with what the user typed, and the same post goes
// through once the other program lets go.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QLabel>

namespace hostpath {
namespace {

// PostgreSQL locks tables and rows; SQLite the whole file.
const QString kRecordBusy = QStringLiteral("El registro está ocupado por otro usuario; intente de nuevo.");
const QString kFileBusy =
    QStringLiteral("La base de datos está ocupada por otro usuario; intente de nuevo en unos segundos.");

class BusyRecord : public HostPathTest {
protected:
    QString state() const { return child<QLabel>(QStringLiteral("LblStatusEstado"))->text(); }
};

TEST_P(BusyRecord, aPostPastTheLockLimitIsRefusedAndTheEditStays)
{
    // PostgreSQL waits as long as this session's limit says; SQLite waits
    // its fixed busy timeout.
    const zorvik::test::ScopedEnv lockLimit("ZORVIK_PG_LOCK_TIMEOUT", "300ms");
    ASSERT_TRUE(load());
    showEditPanel();
    const QString account = text(QStringLiteral("DBEdit6"));
    OtherWriter other(isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));

    // The other user's own session, as in psql: a transaction holding the
    // table whole.
    ASSERT_TRUE(other.runAsIs(isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        << other.error().toStdString();
    if (isPostgres()) {
        ASSERT_TRUE(other.runAsIs(QStringLiteral("LOCK TABLE nm_ecopr IN ACCESS EXCLUSIVE MODE")))
            << other.error().toStdString();
    }
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first().toStdString(), (isPostgres() ? kRecordBusy : kFileBusy).toStdString());
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), QStringLiteral("Tesorero")) << "what the user typed stays";

    ASSERT_TRUE(other.runAsIs(QStringLiteral("ROLLBACK"))) << other.error().toStdString();
    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_EQ(other
                  .value(QStringLiteral("SELECT CAR_GORD FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"),
                         {{QStringLiteral("c"), account}})
                  .toString()
                  .trimmed(),
              QStringLiteral("Tesorero"));
}

INSTANTIATE_TEST_SUITE_P(Backends, BusyRecord, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
