// The module on a primary with a synchronous hot standby, as an operator
// runs one: the primary fails, the screen stays readable from the standby
// and refuses a post with the edit kept, and once the standby is promoted
// the same post goes through on it.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"
#include "tests/support/ThrowawayPair.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace hostpath {
namespace {

const QString kNoPrimary = QStringLiteral("Solo lectura: el servidor principal no responde");

class Failover : public HostPathTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair_.ok()) << pair_.error().toStdString();
        for (auto it = pair_.settings().begin(); it != pair_.settings().end(); ++it)
            setEnv(it.key().toUtf8(), it.value().toUtf8());
        HostPathTest::SetUp();
    }
    void TearDown() override
    {
        HostPathTest::TearDown();
        for (const auto& [name, value] : saved_)
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
    }

    bool pair(const char* action)
    {
        const bool ok = pair_.run(action);
        EXPECT_TRUE(ok) << pair_.error().toStdString();
        return ok;
    }
    // Sets a variable for this test; TearDown puts the previous value back.
    void setEnv(const QByteArray& name, const QByteArray& value)
    {
        if (std::none_of(saved_.begin(), saved_.end(), [&](const auto& s) { return s.first == name; }))
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name.constData())
                                          ? std::optional<QByteArray>(qgetenv(name.constData()))
                                          : std::nullopt);
        qputenv(name.constData(), value);
    }
    // What the former standby holds, read by another program.
    QVariant onStandby(const QString& query)
    {
        setEnv("ZORVIK_PG_HOST", "127.0.0.1");
        setEnv("ZORVIK_PG_PORT", qgetenv("ZORVIK_PG_STANDBY_PORT"));
        OtherWriter other{QString()};
        EXPECT_TRUE(other.error().isEmpty()) << other.error().toStdString();
        return other.value(query);
    }
    // Runs `sql` on the standby as the test's superuser; its one value.
    QString onStandbyAsIs(const QString& sql) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-XqAt"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                 qEnvironmentVariable("ZORVIK_PG_STANDBY_PORT"), QStringLiteral("-U"),
                 qEnvironmentVariable("ZORVIK_PG_USER"), QStringLiteral("-d"), qEnvironmentVariable("ZORVIK_PG_DB"),
                 QStringLiteral("-c"), sql});
        EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The standby replays each commit `delay` after the primary made it.
    void delayReplay(const QString& delay) const
    {
        onStandbyAsIs(QStringLiteral("ALTER SYSTEM SET recovery_min_apply_delay = '%1'").arg(delay));
        onStandbyAsIs(QStringLiteral("SELECT pg_reload_conf()"));
        for (int i = 0; i < 100 && onStandbyAsIs(QStringLiteral("SHOW recovery_min_apply_delay")) != delay; ++i)
            QTest::qWait(20);
    }
    QString state() const { return child<QLabel>(QStringLiteral("LblStatusEstado"))->text(); }

    zorvik::test::ThrowawayPair pair_{QStringLiteral(PG_THROWAWAY_SCRIPT)};
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

TEST_P(Failover, theEditOutlivesThePrimaryAndIsPostedOnThePromotedStandby)
{
    ASSERT_TRUE(load());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    showEditPanel();
    const QString first = text(QStringLiteral("DBEdit6"));
    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
    ASSERT_TRUE(pair("stop-primary"));

    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(kNoPrimary)) << boxes.texts().first().toStdString();
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), QStringLiteral("Tesorero")) << "the edit stays";

    ASSERT_TRUE(pair("promote"));
    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state(), QStringLiteral("Consulta")) << "posted";
    EXPECT_EQ(text(QStringLiteral("DBEdit6")), first);
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), QStringLiteral("Tesorero"));
    EXPECT_EQ(onStandby(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE CAR_GORD = 'Tesorero'")).toInt(), 1);
}

TEST_P(Failover, withoutAPrimaryTheScreenOpensForBrowsingAndRefusesAPost)
{
    fillCompany(3);
    ASSERT_TRUE(pair("stop-primary"));
    ASSERT_TRUE(load());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(rowsShown(), 1) << "read on the standby";
    showEditPanel();
    const QString first = text(QStringLiteral("DBEdit6"));
    click(QStringLiteral("nbNext"));
    EXPECT_NE(text(QStringLiteral("DBEdit6")), first) << "records are browsed";

    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(kNoPrimary)) << boxes.texts().first().toStdString();
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), QStringLiteral("Tesorero"));
    click(QStringLiteral("nbCancel"));
}

// Client command text reads on the standby; after a post it shows the
// post, waiting for a standby that replays late, or, past the lag allowed,
// reading on the primary.
TEST_P(Failover, commandTextAfterAPostShowsItThoughTheStandbyReplaysLate)
{
    const char* lags[] = {"10s", "200ms"};
    delayReplay(QStringLiteral("2s"));
    for (const char* lag : lags) {
        SCOPED_TRACE(lag);
        setEnv("ZORVIK_PG_MAX_LAG", lag);
        ASSERT_TRUE(load());
        showEditPanel();
        click(QStringLiteral("nbEdit"));
        const QString typed = QStringLiteral("Tesorero ") + QLatin1String(lag);
        type(QStringLiteral("DBEdtCarGord"), typed);
        click(QStringLiteral("nbPost"));
        ASSERT_EQ(state(), QStringLiteral("Consulta")) << boxes.texts().join(QLatin1Char('\n')).toStdString();

        QObject* dataSet = QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("QryGnTerce"));
        ASSERT_NE(dataSet, nullptr);
        QMetaObject::invokeMethod(dataSet, "close");
        dataSet->setProperty("CommandText", QStringLiteral("SELECT COD_EMPR AS COD_TERC, CAR_GORD AS NOM_TERC, '' AS "
                                                           "APE_TERC FROM NM_ECOPR WHERE CAR_GORD = '%1'")
                                                .arg(typed));
        QMetaObject::invokeMethod(dataSet, "open");
        EXPECT_EQ(dataSet->property("recordCount").toInt(), 1);
        unload();
    }
}

// A commit waits for the only synchronous standby while it is down; the
// statement limit ends the wait, and the user learns that the record is on
// the primary but has no confirmed copy, and not to post it again.
TEST_P(Failover, aCommitWaitingForAStandbyThatIsDownEndsAtTheStatementLimitSayingSo)
{
    setEnv("ZORVIK_PG_STATEMENT_TIMEOUT", "1s");
    ASSERT_TRUE(load());
    showEditPanel();
    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
    ASSERT_TRUE(pair("stop-standby"));

    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("servidor de respaldo no confirmó")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), QStringLiteral("Tesorero")) << "the edit stays";
    click(QStringLiteral("nbCancel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Failover, ::testing::Values(Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
