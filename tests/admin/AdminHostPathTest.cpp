// The users zadmin adds, signed in through the module's exports as a host
// loads it: each is offered exactly their companies, a change shows at the
// next load, and a removed user's sign-in is refused.
#include "tests/admin/ZadminRun.h"
#include "tests/hostpath/HostPath.h"

#include <QComboBox>
#include <QProcess>
#include <QSet>

namespace admintest {
namespace {

using hostpath::Backend;

const QString kPassword = QStringLiteral("clave-de-prueba-2");

// Puts zadmin and the loaded module on the same database, so what one writes can be checked
// through the other.
class AdminHostPath : public hostpath::HostPathTest {
protected:
    void SetUp() override
    {
        hostpath::HostPathTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be looked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (isPostgres()) {
            // Roles belong to the server and outlive the database of an earlier run.
            dropRoles();
        } else {
            // On SQLite the demo database is installed by zadmin itself before the first load, so
            // the users are added to a file that is already there.
            const ZadminResult r = run({QStringLiteral("instalar"), QStringLiteral("--demo")});
            ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
        }
    }

    // The empty file name on PostgreSQL makes connectionOptions() choose the server options.
    ZadminResult run(const QStringList& arguments, const QString& newPassword = {}) const
    {
        const QString file = isPostgres() ? QString() : dataDirectory() + QStringLiteral("/demo.sqlite");
        return zadmin(connectionOptions(file) + arguments, newPassword);
    }

    // The ASSERT leaves only this helper, so a caller has to check HasFatalFailure() before it
    // relies on the user being there.
    void add(const char* code, const char* companies) const
    {
        const ZadminResult r =
            run(addUserArguments(QString::fromLatin1(code), QString::fromLatin1(companies)), kPassword);
        ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    }

    // Goes through psql, with the password in PGPASSWORD rather than among the arguments. -X keeps
    // a personal psqlrc from changing the run, and IF EXISTS lets the first run pass.
    static void dropRoles()
    {
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
        psql.setProcessEnvironment(env);
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), qEnvironmentVariable("ZORVIK_PG_HOST"), QStringLiteral("-p"),
                    qEnvironmentVariable("ZORVIK_PG_PORT"), QStringLiteral("-U"),
                    qEnvironmentVariable("ZORVIK_PG_USER"), QStringLiteral("-d"), qEnvironmentVariable("ZORVIK_PG_DB"),
                    QStringLiteral("-c"), QStringLiteral("DROP ROLE IF EXISTS zadm_a, zadm_b")});
        // Also false when psql could not be started, so a missing client program fails the test
        // here.
        ASSERT_TRUE(psql.waitForFinished(60000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }

    // Edits the current record's issuer name on the screen and posts it.
    void editIssuer(const QString& text) const
    {
        showEditPanel();
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdit11"), text);
        click(QStringLiteral("nbPost"));
    }

    // Matches part of a row's text, so the caller need not know the other columns.
    bool gridHolds(const QString& text) const
    {
        const QStringList rows = gridTexts();
        return std::any_of(rows.begin(), rows.end(), [&](const QString& r) { return r.contains(text); });
    }

    // The companies the screen's selector offers.
    QSet<int> offered() const
    {
        // Reads the company number kept as item data, not the label shown. Without the selector
        // the set is empty, which fails a comparison with any expected companies; a company listed
        // twice would count once.
        QSet<int> out;
        if (auto* c = child<QComboBox>(QStringLiteral("cmbEmpresa")))
            for (int i = 0; i < c->count(); ++i)
                out.insert(c->itemData(i).toInt());
        return out;
    }
};

// The two users overlap on company 2 only: zadm_a has 1 and 2, zadm_b has 2 and 3. The steps build
// on each other, since later ones look for the text or the company list left by earlier ones.
TEST_P(AdminHostPath, twoUsersOfTheSameCompanyAreOfferedOnlyTheirOwnCompanies)
{
    add("zadm_a", "1,2");
    add("zadm_b", "2,3");
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(load({QStringLiteral("zadm_a"), kPassword}, QStringLiteral("2")));
    EXPECT_EQ(offered(), (QSet<int>{1, 2}));
    EXPECT_EQ(companyShown(), 2);
    EXPECT_GT(rowsShown(), 0) << "company 2's records";
    // This text is what zadm_b's grid is searched for after the next load, so it must differ from
    // any demo issuer name.
    editIssuer(QStringLiteral("Emisor de zadm_a"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    // The second user works on the same company and sees the first one's change.
    ASSERT_TRUE(load({QStringLiteral("zadm_b"), kPassword}, QStringLiteral("2")));
    EXPECT_EQ(offered(), (QSet<int>{2, 3}));
    EXPECT_TRUE(gridHolds(QStringLiteral("Emisor de zadm_a")));
    editIssuer(QStringLiteral("Emisor de zadm_b"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    // Replaces the list instead of adding to it: zadm_b goes from 2 and 3 to 3 alone. The load
    // that follows therefore asks for company 3, the one still allowed.
    ASSERT_EQ(
        run({QStringLiteral("usuario"), QStringLiteral("empresas"), QStringLiteral("zadm_b"), QStringLiteral("3")})
            .exitCode,
        0);
    ASSERT_TRUE(load({QStringLiteral("zadm_b"), kPassword}, QStringLiteral("3")));
    EXPECT_EQ(offered(), QSet<int>{3});
    unload();

    ASSERT_EQ(run({QStringLiteral("usuario"), QStringLiteral("quitar"), QStringLiteral("zadm_b")}).exitCode, 0);
    // The answer is set before the load because the refusal's message box comes up during it.
    boxes.answer(QStringLiteral("Aceptar"));
    ASSERT_TRUE(load({QStringLiteral("zadm_b"), kPassword}, QStringLiteral("3"))) << "the screen still comes up";
    // Exactly one box: the refusal is reported once, and the earlier loads and edits left none.
    // ASSERT also protects the first() calls below from an empty list.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("Usuario o contraseña incorrectos.")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(rowsShown(), 0);

    // The other user goes on as before.
    ASSERT_TRUE(load({QStringLiteral("zadm_a"), kPassword}, QStringLiteral("1")));
    // Removing zadm_b must leave zadm_a's companies alone, including company 2, which both once
    // had.
    EXPECT_EQ(offered(), (QSet<int>{1, 2}));
}

// Each test runs once per backend, with the backend's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, AdminHostPath, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         hostpath::backendName);

} // namespace
} // namespace admintest
