// The command line of zhost: defaults from the demo users file, overrides,
// where the password comes from, and when a picture replaces the window.
#include "apps/zhost/HostOptions.h"
#include "apps/zhost/DemoUsers.h"
#include "apps/zhost/HostError.h"
#include "apps/zhost/RunMode.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zhost::DemoUsers;
using zhost::HostContext;
using zhost::HostError;
using zhost::HostOptions;
using zhost::LoadParameters;

namespace {

// The default user is deliberately not the first section, so taking the first one would fail the
// tests. The comma in one password must survive, while the companies are a comma-separated list
// whose spaces are trimmed.
const QByteArray kDemoIni = R"(; demo users
default_user=BETA

[ALFA]
password=uno,dos
companies=7

[BETA]
name=Beta
password=Clave.Beta
companies= 4 , 5,6
)";

// Every test gets its own directory with a fresh demo file, and passes the environment, paths and
// date in through a HostContext. The results therefore do not depend on the machine or the day.
class HostOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The local QFile closes at the end of SetUp, which writes the text out before a test
        // reads it.
        file.write(kDemoIni);
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("demo-users.ini")); }

    // Each entry has the form NAME=value and is cut at the first equals sign, so the value may
    // contain more of them. "DISPLAY=" yields a variable that is set but empty, which several
    // cases need to tell from an unset one.
    HostContext context(const QStringList& environment = {QStringLiteral("DISPLAY=:0")}) const
    {
        QProcessEnvironment env;
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        // The fixed date is where the "09/03/2024" in the expected versions comes from, day first.
        return {env, iniPath(), QStringLiteral("/build/lib/libCNmECoPR.so"), QDate(2024, 3, 9)};
    }

    static HostOptions parse(const QStringList& args, const HostContext& ctx)
    {
        // The parser takes the first argument as the program's name, so one is put in front of the
        // options under test.
        return zhost::parseHostOptions(QStringList{QStringLiteral("zhost")} + args, ctx);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HostOptionsTest, LoadParametersFromTheCommandLineAndTheirDefaults)
{
    // The expected values are listed as protocol, alias, server, user, password, company, extra
    // parameters, then version and date.
    struct Case {
        const char* what;
        QStringList args;
        QStringList environment;
        LoadParameters expected;
    };
    const QStringList display{"DISPLAY=:0"};
    // Together the cases fix the order of the password sources: a command-line option wins, then a
    // non-empty ZORVIK_DEMO_PASSWORD, then the entry of the demo file. Without options, BETA is
    // the default user and " 4 , 5,6" gives company "4". The name typed by the user is passed on
    // as typed, "alfa", although it matches the section ALFA.
    const Case cases[] = {
        {"no options: demo database as the file's default user and first company",
         {},
         display,
         {"SQLite", "", "", "BETA", "Clave.Beta", "4", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"ZORVIK_DEMO_PASSWORD replaces the demo password",
         {},
         {"ZORVIK_DEMO_PASSWORD=otra"},
         {"SQLite", "", "", "BETA", "otra", "4", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"an empty ZORVIK_DEMO_PASSWORD replaces nothing",
         {},
         {"ZORVIK_DEMO_PASSWORD="},
         {"SQLite", "", "", "BETA", "Clave.Beta", "4", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"another demo user, typed in lower case: its password (commas kept) and company",
         {"--user", "alfa"},
         display,
         {"SQLite", "", "", "alfa", "uno,dos", "7", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"a user who is not in the file gets no password and no company",
         {"--user", "OTRO"},
         display,
         {"SQLite", "", "", "OTRO", "", "", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"every parameter given",
         {"--protocol", "PostgreSQL", "--alias", "nomina", "--server", "db:5433", "--user", "ANA", "--password-env",
          "CLAVE", "--company", "2", "--extra", "\"a b\" c", "--version", "9.0.1;01/02/2003"},
         {"CLAVE=desde el entorno"},
         {"PostgreSQL", "nomina", "db:5433", "ANA", "desde el entorno", "2", "\"a b\" c", "9.0.1;01/02/2003"}},
        {"--password-env may name a variable that is set but empty",
         {"--password-env", "VACIA"},
         {"VACIA="},
         {"SQLite", "", "", "BETA", "", "4", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"--password-env wins over ZORVIK_DEMO_PASSWORD",
         {"--password-env", "P"},
         {"P=propia", "ZORVIK_DEMO_PASSWORD=demo"},
         {"SQLite", "", "", "BETA", "propia", "4", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"--password on the command line",
         {"--password", "a;b c"},
         display,
         {"SQLite", "", "", "BETA", "a;b c", "4", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
        {"a version without a date gets today's",
         {"--version", "8.2.0"},
         display,
         {"SQLite", "", "", "BETA", "Clave.Beta", "4", "", "8.2.0;09/03/2024"}},
        {"the --opt=value form",
         {"--company=5", "--server=/data/x.sqlite"},
         display,
         {"SQLite", "", "/data/x.sqlite", "BETA", "Clave.Beta", "5", "", ZHOST_CLIENT_VERSION ";09/03/2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostOptions options = parse(c.args, context(c.environment));
        // Field by field, so that a failure names the parameter.
        EXPECT_EQ(options.load.protocol, c.expected.protocol);
        EXPECT_EQ(options.load.alias, c.expected.alias);
        EXPECT_EQ(options.load.server, c.expected.server);
        EXPECT_EQ(options.load.user, c.expected.user);
        EXPECT_TRUE(options.load.password == c.expected.password); // not printed
        EXPECT_EQ(options.load.company, c.expected.company);
        EXPECT_EQ(options.load.extraParams, c.expected.extraParams);
        EXPECT_EQ(options.load.versionAndDate, c.expected.versionAndDate);
        // No case passes --library, so the path from the context must come through unchanged.
        EXPECT_EQ(options.libraryPath, QStringLiteral("/build/lib/libCNmECoPR.so"));
    }
}

TEST_F(HostOptionsTest, OnlyAPasswordOnTheCommandLineIsWarnedAbout)
{
    EXPECT_TRUE(parse({}, context()).warnings.isEmpty());
    EXPECT_TRUE(parse({"--password-env", "P"}, context({"P=x"})).warnings.isEmpty());
    const QStringList warnings = parse({"--password", "secreta"}, context()).warnings;
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("--password-env")));
    // The warning must point to the other option without repeating the password, since warnings
    // may end up on a screen or in a log.
    EXPECT_FALSE(warnings.first().contains(QStringLiteral("secreta")));
}

TEST_F(HostOptionsTest, WithoutTheDemoFileEverythingMustBeGiven)
{
    HostContext ctx = context();
    ctx.demoUsersPath.clear();
    // There is no default user to fall back on, so an empty command line is an error here.
    EXPECT_THROW((void)parse({}, ctx), HostError);
    // The lambda adds the variable to a copy of the context, which still has no demo file.
    const HostOptions options = parse({"--user", "ANA", "--password-env", "P", "--company", "1"}, [&] {
        HostContext c = ctx;
        c.environment.insert("P", "x");
        return c;
    }());
    EXPECT_EQ(options.load.user, QStringLiteral("ANA"));
    EXPECT_EQ(options.load.company, QStringLiteral("1"));
}

TEST_F(HostOptionsTest, RefusesBadCommandLines)
{
    // The cases cover unknown and positional arguments, an unset variable, two password sources at
    // once, delays that are not whole numbers from zero up, and values that are empty or absent.
    const QStringList bad[] = {
        {"--no-such-option"},
        {"positional"},
        {"--password-env", "NOT_SET_ANYWHERE"},
        {"--password", "a", "--password-env", "P"},
        {"--screenshot-after", "soon"},
        {"--screenshot-after", "-5"},
        {"--close-after", "1.5"},
        {"--screenshot="},
        {"--library"},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // P is set here, so the case with both password options can fail only because they are
        // combined, not because the variable is missing.
        EXPECT_THROW((void)parse(args, context({"P=x"})), HostError);
    }
}

TEST_F(HostOptionsTest, DemoFileWithoutItsDefaultUserIsRefused)
{
    QFile file(iniPath());
    // Truncating replaces the file that SetUp wrote; nothing of the old users remains.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("default_user=NADIE\n[ALFA]\npassword=x\n");
    // Parsing opens the file by its path, so the buffered text must be on disk first.
    file.close();
    EXPECT_THROW((void)parse({}, context()), HostError);
    // The same file is accepted once a user is named, so the unknown default matters only when it
    // is needed.
    EXPECT_EQ(parse({"--user", "ALFA"}, context()).load.password, QStringLiteral("x"));
}

TEST_F(HostOptionsTest, ThePictureReplacesTheWindowWithoutADisplayOrWhenAsked)
{
    struct Case {
        const char* what;
        QStringList args;
        QStringList environment;
        bool hasDisplay;
        QString screenshot;
        int delay;
        int closeAfter;
    };
    // An empty picture path means that the window is shown. 500 is the delay when none is given,
    // and 0 as the last value means that no closing time was asked for. Asking for a picture
    // leaves hasDisplay true, so the two fields are independent.
    const Case cases[] = {
        {"X display: show the window", {}, {"DISPLAY=:1"}, true, "", 500, 0},
        {"Wayland display: show the window", {}, {"WAYLAND_DISPLAY=wayland-0"}, true, "", 500, 0},
        {"no display: the default picture", {}, {}, false, "out/screen.png", 500, 0},
        {"empty DISPLAY counts as none", {}, {"DISPLAY="}, false, "out/screen.png", 500, 0},
        {"no display, picture path given", {"--screenshot", "/tmp/a.png"}, {}, false, "/tmp/a.png", 500, 0},
        {"display, picture asked for",
         {"--screenshot=b.png", "--screenshot-after", "0"},
         {"DISPLAY=:1"},
         true,
         "b.png",
         0,
         0},
        {"window closed after a while", {"--close-after", "2500"}, {"DISPLAY=:1"}, true, "", 500, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostOptions options = parse(c.args, context(c.environment));
        EXPECT_EQ(options.hasDisplay, c.hasDisplay);
        EXPECT_EQ(options.screenshotPath, c.screenshot);
        EXPECT_EQ(options.screenshotDelayMs, c.delay);
        EXPECT_EQ(options.closeAfterMs, c.closeAfter);
    }
}

TEST_F(HostOptionsTest, HelpNeedsNothingElse)
{
    HostContext ctx = context();
    ctx.demoUsersPath.clear();
    // An empty command line is refused in this same context, so help must be recognised before the
    // demo user is looked up.
    EXPECT_TRUE(parse({"--help"}, ctx).showHelp);
    EXPECT_TRUE(zhost::hostHelpText().contains(QStringLiteral("--password-env")));
}

TEST(RunMode, ScreenshotIsSeenBeforeTheFullParse)
{
    struct Case {
        QStringList args;
        bool expected;
    };
    // The option must match whole or be followed by an equals sign, so --screenshot-after does not
    // count. Nothing after a bare "--" is an option, and the first argument is skipped.
    const Case cases[] = {
        {{"zhost"}, false},
        {{"zhost", "--screenshot", "x.png"}, true},
        {{"zhost", "--screenshot=x.png"}, true},
        {{"zhost", "--screenshot-after", "10"}, false},
        {{"zhost", "--", "--screenshot"}, false},
        {{"--screenshot"}, false}, // the program's own name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(zhost::screenshotRequested(c.args), c.expected);
    }
}

TEST(DemoUsers, TheSourceTreeFileNamesItsDefaultUser)
{
    // The file the program falls back to when no copy sits beside it.
    const QString path = DemoUsers::locate(QStringLiteral("/nonexistent"));
    // Stops here if no file was found, as the steps below need its path.
    ASSERT_FALSE(path.isEmpty());
    // The empty environment keeps variables of the machine running the tests out of the result.
    const DemoUsers users = DemoUsers::load(path, QProcessEnvironment());
    ASSERT_FALSE(users.defaultUser().isEmpty());
    const auto user = users.find(users.defaultUser());
    // Must be an assertion that ends the test, because the lines below dereference the optional.
    ASSERT_TRUE(user.has_value());
    EXPECT_FALSE(user->password.isEmpty());
    EXPECT_FALSE(user->companies.isEmpty());
}

TEST(DemoUsers, ACopyBesideTheProgramComesFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile copy(dir.filePath(QStringLiteral("demo-users.ini")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("default_user=X\n");
    // Closed before the lookup, so that a complete file is in place.
    copy.close();
    EXPECT_EQ(DemoUsers::locate(dir.path()), copy.fileName());
    // Loading a file that does not exist is an error, not an empty list of users.
    EXPECT_THROW((void)DemoUsers::load(dir.filePath(QStringLiteral("missing.ini")), {}), HostError);
}
