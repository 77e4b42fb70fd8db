// The zhost executable as a user runs it, with the fake module and no
// display: it says so, saves the picture, prints its path and exits 0.
#include "apps/zhost/DemoUsers.h"
#include "tests/zhost/FakePluginLog.h"
#include "tests/zhost/FakePluginScreen.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts zhost as a child process and judges it by its exit code, its two output streams, the
// picture it leaves and the calls logged by the fake module. Every launch goes through run, which
// sets up the environment, the working directory and the command line. The log path travels in the
// environment, which is how calls made in the child become readable here. A test that wants the
// default sign-in must set withDefaults before calling run.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class ZhostProgramTest : public ::testing::Test {
protected:
    // Extra environment entries are written NAME=value. A launcher's first item is the program to
    // start; its remaining items come next, then the zhost executable and its options.
    ProgramRun run(const QStringList& args, const QStringList& extraEnvironment = {}, const QStringList& launcher = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The three display variables decide where Qt draws, so inherited ones would make the
        // outcome depend on the machine. Dropping the password variable matches the empty
        // environment with which the defaults test loads the users it expects.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZORVIK_DEMO_PASSWORD"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("ZHOST_FAKE_PLUGIN_LOG"), log.path());
        // Splits at the first equals sign only: section 0 is the name and everything from section
        // 1 on is the value, so A=b=c sets A to b=c.
        for (const QString& entry : extraEnvironment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        QProcess process;
        // Relative picture paths, such as d.png or the default under out, land in a temporary
        // directory that goes with the fixture.
        process.setWorkingDirectory(work.path());
        // A sign-in of its own, so that only the test of the defaults reads
        // the demo users file; later options override these.
        const QStringList signIn =
            withDefaults ? QStringList{} : QStringList{QStringLiteral("--user"),         QStringLiteral("PRUEBA"),
                                                       QStringLiteral("--password-env"), QStringLiteral("ZH_CLAVE"),
                                                       QStringLiteral("--company"),      QStringLiteral("9")};
        // A value already present is kept, which lets the password test supply its own.
        if (!env.contains(QStringLiteral("ZH_CLAVE")))
            env.insert(QStringLiteral("ZH_CLAVE"), QStringLiteral("x"));
        process.setProcessEnvironment(env);
        // The test's arguments come last so that they win. The failure cases use this to replace
        // the library with a second --library.
        const QStringList zhostArgs =
            QStringList{QStringLiteral("--library"), QStringLiteral(ZHOST_FAKE_PLUGIN)} + signIn + args;
        if (launcher.isEmpty())
            process.start(QStringLiteral(ZHOST_EXECUTABLE), zhostArgs);
        else
            process.start(launcher.first(),
                          launcher.mid(1) + QStringList{QStringLiteral(ZHOST_EXECUTABLE)} + zhostArgs);
        // Must come before the reads below, because the exit code and the full output exist only
        // once the process has ended.
        EXPECT_TRUE(process.waitForFinished(60000));
        // The exit code means nothing after a crash, so -1 stands in and cannot be mistaken for
        // the 0 or 1 that the tests expect.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    FakePluginLog log;
    QTemporaryDir work;
    bool withDefaults = false;
};

} // namespace

TEST_F(ZhostProgramTest, WithoutADisplayItSavesThePictureAndUnloads)
{
    const ProgramRun result = run({QStringLiteral("--screenshot-after"), QStringLiteral("0")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // No --screenshot is given, so this is the program's default place, relative to the working
    // directory.
    const QString picture = QDir(work.path()).filePath(QStringLiteral("out/screen.png"));
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("No hay pantalla: se guarda una imagen de la pantalla en %1").arg(picture)))
        << result.err.toStdString();
    // Standard output must hold the path and nothing else; only surrounding white space is
    // forgiven.
    EXPECT_EQ(result.out.trimmed(), picture);

    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The fake screen's own colour shows that the embedded screen was painted, and not just an
    // empty window.
    EXPECT_EQ(image.pixelColor(image.rect().center()), zhost_fake::kScreenColour);

    const QStringList names = log.names();
    // One load, at least one resize and one unload; the number of resizes is left open.
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.first(), QStringLiteral("ZOpLoadDllW"));
    EXPECT_TRUE(names.contains(QStringLiteral("CambiarTamano")));
    EXPECT_EQ(names.last(), QStringLiteral("ZOpUnLoadDll"));
    EXPECT_EQ(names.count(QStringLiteral("ZOpUnLoadDll")), 1);
}

TEST_F(ZhostProgramTest, WithoutSignInOptionsItSignsInAsTheDemoUser)
{
    const QString file = zhost::DemoUsers::locate(QStringLiteral("/nonexistent"));
    ASSERT_FALSE(file.isEmpty()) << "the source tree has no demo users file";
    // An empty environment keeps variables of the calling shell from changing the expected user.
    const zhost::DemoUsers demo = zhost::DemoUsers::load(file, QProcessEnvironment());
    const std::optional<zhost::DemoUser> user = demo.find(demo.defaultUser());
    ASSERT_TRUE(user.has_value());

    withDefaults = true;
    const ProgramRun result = run({QStringLiteral("--screenshot"), QStringLiteral("d.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const std::vector<FakeCall> calls = log.calls();
    ASSERT_FALSE(calls.empty());
    // The first call is the load. Index 0 is the window handle, so the texts start at 1 with the
    // protocol, then alias, server, user, password, company, extra parameters and version with
    // date.
    const QJsonArray args = calls.front().args;
    EXPECT_EQ(args.at(1).toString(), QStringLiteral("SQLite"));
    EXPECT_EQ(args.at(3).toString(), QString()); // server: the demo file
    EXPECT_EQ(args.at(4).toString(), user->code);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would write both passwords to the test output
    // on a mismatch.
    EXPECT_TRUE(args.at(5).toString() == user->password); // not printed
    EXPECT_EQ(args.at(6).toString(), user->companies.first());
    EXPECT_EQ(args.at(8).toString(),
              QStringLiteral(ZHOST_CLIENT_VERSION ";") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

TEST_F(ZhostProgramTest, ThePasswordComesFromTheNamedVariableAndIsNeverPrinted)
{
    // These options follow the sign-in that run adds, so ANA must replace PRUEBA and company 3
    // must replace 9.
    const ProgramRun result = run({QStringLiteral("--screenshot"), QStringLiteral("p.png"), QStringLiteral("--user"),
                                   QStringLiteral("ANA"), QStringLiteral("--password-env"), QStringLiteral("ZH_CLAVE"),
                                   QStringLiteral("--company"), QStringLiteral("3")},
                                  {QStringLiteral("ZH_CLAVE=Muy.Secreta9")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("Muy.Secreta9")));
    EXPECT_FALSE(result.err.contains(QStringLiteral("Muy.Secreta9")));
    const std::vector<FakeCall> calls = log.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().args.at(4).toString(), QStringLiteral("ANA"));
    // Shows that the password did reach the module, so its absence from the output is not
    // explained by its being lost on the way.
    EXPECT_EQ(calls.front().args.at(5).toString(), QStringLiteral("Muy.Secreta9"));
    EXPECT_EQ(calls.front().args.at(6).toString(), QStringLiteral("3"));
    EXPECT_TRUE(QFile::exists(QDir(work.path()).filePath(QStringLiteral("p.png"))));
}

TEST_F(ZhostProgramTest, FailuresEndWithAMessageAndStatusOne)
{
    struct Case {
        const char* what;
        QStringList args;
        QStringList environment;
        // A fragment that must occur in the error output: the path, symbol, word or option that
        // tells the user what went wrong.
        QString message;
    };
    const Case cases[] = {
        {"a library that is not there", {"--library", "/nonexistent/libX.so"}, {}, "/nonexistent/libX.so"},
        {"a library that is not the module", {"--library", ZHOST_INCOMPLETE_PLUGIN}, {}, "CambiarAltura"},
        {"the module hands back no window", {}, {"ZHOST_FAKE_PLUGIN_MODE=null-handle"}, "ventana"},
        {"the module's load throws", {}, {"ZHOST_FAKE_PLUGIN_MODE=throw"}, "la carga falla a propósito"},
        {"a bad option", {"--bogus"}, {}, "bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.args, c.environment);
        // Exactly 1 means the program reported the failure itself; a crash would arrive as -1.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
}

TEST_F(ZhostProgramTest, HelpListsTheOptions)
{
    const ProgramRun result = run({QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option : {"--library", "--protocol", "--alias", "--server", "--user", "--password-env",
                               "--company", "--extra", "--version", "--screenshot", "--screenshot-after"})
        EXPECT_TRUE(result.out.contains(QLatin1String(option))) << option;
    // Help must end before the module is loaded, even though run passes a valid --library.
    EXPECT_TRUE(log.names().isEmpty());
}

TEST_F(ZhostProgramTest, OnARealDisplayAForeignWindowIsEmbeddedAndTheModuleUnloaded)
{
    const QString xvfbRun = QStringLiteral("/usr/bin/xvfb-run");
    if (!QFile::exists(xvfbRun))
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    // A bare QWindow of the fake is no widget: zhost must take the window
    // container path, which only a real display offers.
    const ProgramRun result = run({QStringLiteral("--close-after"), QStringLiteral("1000")},
                                  {QStringLiteral("ZHOST_FAKE_PLUGIN_MODE=qwindow")}, {xvfbRun, QStringLiteral("-a")});
    // The run removed DISPLAY, so the display used here is the one xvfb-run provides; it also
    // hands back the exit status of zhost.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("No hay pantalla")));
    const QStringList names = log.names();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), QStringLiteral("ZOpLoadDllW"));
    // Resizes have to reach the module in the container case too, where the embedded window is no
    // widget of the host.
    EXPECT_TRUE(names.contains(QStringLiteral("CambiarTamano")));
    EXPECT_EQ(names.last(), QStringLiteral("ZOpUnLoadDll"));
}
