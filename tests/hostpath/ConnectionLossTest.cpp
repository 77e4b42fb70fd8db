// The network and the database server failing under the user, on the
// loaded module over PostgreSQL: sessions the server ends between two
// actions, a connection cut in the middle of a post or at its commit, and a
// network gone silent. The user's edit stays, the next action works, every
// refusal is one Spanish sentence with the database's words and the
// statement behind "Mostrar detalles", and nothing waits without end.
#include "apps/zload/TcpProxy.h"
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"
#include "tests/support/ScopedEnv.h"

#include <QLabel>

#include <memory>

namespace hostpath {
namespace {

const QString kTyped = QStringLiteral("Tesorero");
const QString kAppName = QStringLiteral("zorvik-prueba-red");

using zorvik::test::ScopedEnv;

class ConnectionLoss : public HostPathTest {
protected:
    void SetUp() override
    {
        HostPathTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        other_ = std::make_unique<OtherWriter>(QString());
        ASSERT_TRUE(other_->error().isEmpty()) << other_->error().toStdString();
    }
    void TearDown() override
    {
        HostPathTest::TearDown();
        port_.reset();
        proxy_.reset();
    }

    // The module's connections go through a proxy the test can stall or
    // cut, in plain text so that it sees the statements go by.
    void throughProxy()
    {
        proxy_ = std::make_unique<zload::TcpProxy>(qEnvironmentVariable("ZORVIK_PG_HOST").toStdString(),
                                                   qEnvironmentVariableIntValue("ZORVIK_PG_PORT"));
        port_ = std::make_unique<ScopedEnv>("ZORVIK_PG_PORT", QByteArray::number(proxy_->port()));
    }

    // The first record of company 1 in edit, its "Cargo Ordenador" typed over.
    void startEditing()
    {
        ASSERT_TRUE(load());
        showEditPanel();
        account_ = text(QStringLiteral("DBEdit6"));
        ASSERT_FALSE(account_.isEmpty());
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdtCarGord"), kTyped);
        ASSERT_EQ(state(), QStringLiteral("Modificando"));
    }

    // Ends the module's sessions as an administrator does, and waits until
    // they are gone; returns how many.
    int endSessions() const
    {
        return other_
            ->value(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                                   "WHERE application_name = :a AND pid <> pg_backend_pid()"),
                    {{QStringLiteral("a"), kAppName}})
            .toInt();
    }

    QString stored() const
    {
        return other_
            ->value(QStringLiteral("SELECT CAR_GORD FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"),
                    {{QStringLiteral("c"), account_}})
            .toString()
            .trimmed();
    }
    QString state() const { return child<QLabel>(QStringLiteral("LblStatusEstado"))->text(); }

    // One box, in Spanish words only: no statement and nothing of the
    // driver's; those are its detail.
    void expectOneSentenceWithDetail(const QString& begins, const QString& detailHolds) const
    {
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
        const QString shown = boxes.texts().first();
        EXPECT_TRUE(shown.startsWith(begins)) << shown.toStdString();
        for (const char* technical : {"SELECT", "UPDATE", "COMMIT", "Sentencia", "server", "connection", "\n"})
            EXPECT_FALSE(shown.contains(QLatin1String(technical))) << shown.toStdString();
        EXPECT_TRUE(boxes.details().first().contains(detailHolds)) << boxes.details().first().toStdString();
    }

    const ScopedEnv appName_{"PGAPPNAME", kAppName.toLatin1()};
    const ScopedEnv plain_{"ZORVIK_PG_SSLMODE", "disable"};
    std::unique_ptr<OtherWriter> other_;
    std::unique_ptr<zload::TcpProxy> proxy_;
    std::unique_ptr<ScopedEnv> port_;
    QString account_;
};

TEST_P(ConnectionLoss, theNextActionAfterTheServerEndedTheSessionsWorksAndTheEditStays)
{
    startEditing();
    // The read-write connection, the reader, and the connections kept for
    // the next streamed read.
    EXPECT_GE(endSessions(), 2) << "the read-write connection and the reader at least";
    click(QStringLiteral("nbPost"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(stored(), kTyped);
    EXPECT_EQ(state(), QStringLiteral("Consulta"));

    // A read after the next end of the sessions, on both connections.
    EXPECT_GE(endSessions(), 2);
    const int rows = rowsShown();
    click(QStringLiteral("nbRefresh"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(rowsShown(), rows);
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped);
}

TEST_P(ConnectionLoss, aConnectionCutInThePostIsOneSentenceWithTheStatementAsDetailAndTheRetryPosts)
{
    throughProxy();
    startEditing();
    // The update is prepared when the post first sends it: there the
    // connection is cut, before the server sees it.
    proxy_->watchFor("UPDATE NM_ECOPR", zload::TcpProxy::AtMarker::Cut);
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    expectOneSentenceWithDetail(QStringLiteral("Se perdió la conexión con el servidor de base de datos"),
                                QStringLiteral("Sentencia: UPDATE NM_ECOPR"));
    EXPECT_EQ(state(), QStringLiteral("Modificando")) << "the edit stays for a retry";
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped);
    EXPECT_NE(stored(), kTyped);

    boxes.clear();
    click(QStringLiteral("nbPost"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(stored(), kTyped);
}

TEST_P(ConnectionLoss, aPostWhoseCommitLostItsAnswerIsSettledByTheServer)
{
    using At = zload::TcpProxy::AtMarker;
    struct Case {
        const char* name;
        At at;
        bool commitReachesServer;
    };
    // The answer lost with the connection, or never coming (at a low limit).
    const Case cases[] = {{"committed, cut", At::ForwardThenCut, true},
                          {"committed, gone silent", At::ForwardThenStall, true},
                          {"never committed", At::Cut, false}};
    const ScopedEnv limit("ZORVIK_PG_PROGRESS_TIMEOUT", "1");
    throughProxy();
    startEditing();
    const QString original = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        proxy_->watchFor(std::string("COMMIT\0", 7), c.at);
        if (!c.commitReachesServer)
            boxes.answer(QStringLiteral("Aceptar"));
        if (state() != QStringLiteral("Modificando"))
            click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdtCarGord"), kTyped + QLatin1Char(' ') + QLatin1String(c.name).left(9));
        const QString typed = text(QStringLiteral("DBEdtCarGord"));
        click(QStringLiteral("nbPost"));
        if (c.commitReachesServer) {
            EXPECT_TRUE(boxes.texts().isEmpty())
                << "told as the success it was: " << boxes.texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(stored(), typed);
            EXPECT_EQ(state(), QStringLiteral("Consulta"));
        } else {
            expectOneSentenceWithDetail(QStringLiteral("Se perdió la conexión con el servidor de base de datos antes "
                                                       "de confirmar el registro; no se guardó."),
                                        QStringLiteral("COMMIT"));
            EXPECT_NE(stored(), typed) << "nothing written";
            EXPECT_EQ(state(), QStringLiteral("Modificando")) << "the edit stays for a retry";
            EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), typed);
            boxes.clear();
            click(QStringLiteral("nbPost"));
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(stored(), typed) << "written once, by the retry";
        }
    }
    EXPECT_NE(stored(), original);
}

TEST_P(ConnectionLoss, aNetworkGoneSilentEndsTheActionWithinTheLimitAndTheNextOneWorks)
{
    const ScopedEnv limit("ZORVIK_PG_PROGRESS_TIMEOUT", "2");
    throughProxy();
    startEditing();

    // The update, sent by Qt's driver, waits without a limit of its own:
    // the watch over the connection ends it.
    proxy_->watchFor("UPDATE NM_ECOPR", zload::TcpProxy::AtMarker::ForwardThenStall);
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Se perdió la conexión")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    boxes.clear();
    click(QStringLiteral("nbPost"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(stored(), kTyped);

    // A read changes nothing: given up at the limit, it runs again on a new
    // connection and the user sees the records.
    proxy_->stall();
    const int connections = proxy_->connections();
    click(QStringLiteral("nbRefresh"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_GT(rowsShown(), 0);
    EXPECT_GT(proxy_->connections(), connections) << "read again on a new connection";
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionLoss, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
