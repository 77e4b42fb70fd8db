// Sign-in on each backend, and the two late-bound server methods.
#include "tests/appserver/ServerFixture.h"

#include "appserver/AppServer.h"
#include "appserver/DemoUsers.h"
#include "components/CommaText.h"

#include <QDateTime>

namespace appsrv::test {
namespace {

// The sign-in tests build connection parameters, open a server with them and check either the
// refusal text or the session that comes back. The method tests open a session and use call(),
// which finds a method by its name as text and writes its results into the argument list it was
// given. Both suites are instantiated at the end for SQLite and PostgreSQL, and isPostgres() picks
// the expectation where the two differ.
class SignInTest : public ServerTest {};
class ServerMethodsTest : public ServerTest {};

TEST_P(SignInTest, wrongSignInsAreRefusedWithOneClearMessage)
{
    const zorvik::ConnectionParams good = standardParams();
    const QString wrongPassword = good.password + QStringLiteral("x9");
    // One entry has a wrong password, one a null password and one an unknown user. All three must
    // give the same message, so the answer does not tell whether the user exists.
    const std::pair<QString, QString> wrong[] = {
        {good.user, wrongPassword},
        {good.user, QString()},
        {QStringLiteral("NADIE"), good.password},
    };
    for (const auto& [user, password] : wrong) {
        SCOPED_TRACE(user.toStdString());
        const QString message = refusal([&] { createServer(params(user, password)); });
        EXPECT_EQ(message, QStringLiteral("Usuario o contraseña incorrectos."));
    }
}

TEST_P(SignInTest, theRightPasswordOpensASessionOfThatUser)
{
    auto s = connect();
    const zorvik::SessionInfo info = s->session();
    // On PostgreSQL the session belongs to the role named in ZORVIK_PG_USER, and its code is
    // expected in upper case whatever the case of the variable.
    if (isPostgres()) {
        EXPECT_EQ(info.userCode, qEnvironmentVariable("ZORVIK_PG_USER").toUpper());
        EXPECT_EQ(info.userType, QStringLiteral("A"));
    } else {
        EXPECT_EQ(info.userCode, QStringLiteral("ANA"));
        EXPECT_EQ(info.userName, QStringLiteral("Ana María Restrepo Valencia"));
        EXPECT_EQ(info.userType, QStringLiteral("A"));
    }
}

TEST_P(SignInTest, embeddedUsersSeeOnlyTheCompaniesTheSettingFileGivesThem)
{
    if (isPostgres())
        GTEST_SKIP() << "on PostgreSQL the demo users have no passwords: the server's roles sign in";
    const DemoUsers demo = loadDemoUsers();
    ASSERT_GE(demo.users.size(), 2);
    for (const DemoUser& u : demo.users) {
        SCOPED_TRACE(u.code.toStdString());
        // User codes are matched without regard to case.
        auto s = createServer(params(u.code.toLower(), u.password));
        EXPECT_EQ(s->session().userName, u.name);
        QList<int> got;
        for (const zorvik::Row& r : s->fetch(QStringLiteral("DtsPCdsGnUempr"), {}, {}).rows)
            got << r[0].toInt();
        // The lists are compared in order, so the provider must answer in ascending order without
        // repeats: companies {3, 1} in the setting file must come back as {1, 3}.
        QList<int> expected = u.companies;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_P(ServerMethodsTest, serverDateIsAValidDateTimeNearNow)
{
    auto s = connect();
    QVariantList none;
    const QVariant v = s->call(QStringLiteral("BuscarFechaServidor"), none);
    // The type is checked before the conversion because toDateTime() also accepts a text in ISO
    // form, which would hide a method that answers with text.
    ASSERT_EQ(v.metaType().id(), QMetaType::QDateTime);
    const QDateTime server = v.toDateTime();
    ASSERT_TRUE(server.isValid());
    // secsTo() is signed, so abs() lets the server's clock be ahead or behind: 59 seconds pass, 60
    // fail.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_P(ServerMethodsTest, programPathsAnswerInRequestOrderWithQuoting)
{
    struct Case {
        const char* request;
        // An unknown program leaves an empty entry in its place, so paths still line up with the
        // request: in the second case the middle one of three is empty.
        QStringList paths;
    };
    const Case cases[] = {
        {"\"ZGnInfSc\",\"ZNmNccon\",\"ZNmEntid\",\"ZGnTerce\"",
         {QStringLiteral("/opt/zorvik/programas/ZGnInfSc"), QStringLiteral("/opt/zorvik/programas/ZNmNccon"),
          QStringLiteral("/opt/zorvik/Programas de Nómina/ZNmEntid"),
          QStringLiteral("/opt/zorvik/programas/ZGnTerce")}},
        {"\"ZGnTerce\",\"ZNoExiste\",\"ZGnInfSc\"",
         {QStringLiteral("/opt/zorvik/programas/ZGnTerce"), QString(),
          QStringLiteral("/opt/zorvik/programas/ZGnInfSc")}},
        {"\"ZNoExiste\"", {QString()}},
    };
    auto s = connect();
    const zorvik::SessionInfo session = s->session();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Position 0 holds a list with one comma text, and position 4 receives the answer.
        // Positions 2 and 3 are overwritten with the session's user type and code, whatever the
        // caller put there.
        QVariantList args{QVariant(QVariantList{QString::fromUtf8(c.request)}), QStringLiteral("ana secreto 1U"),
                          QStringLiteral("U"), QStringLiteral("ana"), QVariant()};
        s->call(QStringLiteral("BuscarPathProgramaArreglo"), args);
        const QVariantList answer = args[4].toList();
        ASSERT_EQ(answer.size(), 1);
        EXPECT_EQ(zorvik::splitCommaText(answer[0].toString()), c.paths);
        EXPECT_EQ(args[2], QVariant(session.userType));
        EXPECT_EQ(args[3], QVariant(session.userCode));
    }
    // The loop above decodes the answer and would not notice how it was quoted. Here the raw text
    // is compared: the path with blanks is in quotes, the other is bare.
    QVariantList four{QVariant(QVariantList{QStringLiteral("\"ZGnInfSc\",\"ZNmEntid\"")}), QStringLiteral("ana  2"),
                      QString(), QString(), QVariant()};
    s->call(QStringLiteral("BuscarPathProgramaArreglo"), four);
    EXPECT_EQ(four[4].toList().value(0).toString(),
              QStringLiteral("/opt/zorvik/programas/ZGnInfSc,\"/opt/zorvik/Programas de Nómina/ZNmEntid\""));
}

TEST_P(ServerMethodsTest, unknownMethodsAndMissingArgumentsAreRefused)
{
    auto s = connect();
    QVariantList args;
    EXPECT_FALSE(refusal([&] { s->call(QStringLiteral("BorrarTodo"), args); }).isEmpty());
    // With three arguments there is no position 4 for the answer, so the call must be refused.
    QVariantList three{QVariant(QVariantList{QStringLiteral("\"ZGnInfSc\"")}), QString(), QString()};
    EXPECT_FALSE(refusal([&] { s->call(QStringLiteral("BuscarPathProgramaArreglo"), three); }).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SignInTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, ServerMethodsTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
