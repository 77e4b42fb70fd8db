/*
 * Runs the module the way a host does and gives the tests hands and eyes on its screen. SetUp
 * prepares an empty database for the chosen backend, load opens a session on the shared library
 * and shows the window, and the action helpers find widgets by object name, send them events and
 * let the event loop catch up before returning. The reading helpers look the screen up afresh at
 * each call, so they follow a reload. The data folder variable and anything fillCompany writes
 * must be in place before load; TearDown unloads first, then restores the variable and fails on
 * unexpected boxes.
 */
#include "tests/hostpath/HostPath.h"

#include "apps/zhost/DemoUsers.h"
#include "apps/zhost/LoadParameters.h"
#include "apps/zhost/ModuleApi.h"
#include "apps/zhost/ModuleSession.h"
#include "apps/zhost/PluginLibrary.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QToolButton>

namespace hostpath {

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each to be
// unique, so keep both properties when adding a backend.
std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Backend;
// otherwise a failure shows only the bare value.
void PrintTo(Backend b, std::ostream* os)
{
    *os << (b == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

namespace {

// One library for the whole run, as a host keeps the module between loads.
const zhost::ModuleApi& api()
{
    // The order of the two statics matters: they are destroyed in reverse, so the library outlives
    // the entry points resolved from it.
    static const zhost::PluginLibrary library(QStringLiteral(CNMECOPR_LIBRARY));
    static const zhost::ModuleApi resolved = zhost::ModuleApi::resolve(library);
    return resolved;
}

// A cluster's hosts come as the module's own list (pg-throwaway.sh start-pair).
QString pgServer()
{
    // A server list wins when one is set; otherwise host "db" and port "5432" give "db:5432".
    if (const QString server = qEnvironmentVariable("ZORVIK_PG_SERVER"); !server.isEmpty())
        return server;
    return qEnvironmentVariable("ZORVIK_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("ZORVIK_PG_PORT");
}

// Runs a tool the way an administrator would; fails the test on a bad exit.
void runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    // Waits up to two minutes, and also fails when the program could not start. The assertion
    // leaves only this function, so a caller that must stop has to check HasFatalFailure.
    ASSERT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// Drops everything the test user owns in the database and then installs the schema anew, so it
// must only be pointed at a throwaway one. Both passwords travel in the environment and stay off
// the command lines.
void resetPostgres()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
    env.insert(QStringLiteral("ZORVIK_PASSWORD"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
    // -X keeps a personal psqlrc from changing the run.
    runTool(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("-h"), qEnvironmentVariable("ZORVIK_PG_HOST"), QStringLiteral("-p"),
             qEnvironmentVariable("ZORVIK_PG_PORT"), QStringLiteral("-U"), qEnvironmentVariable("ZORVIK_PG_USER"),
             QStringLiteral("-d"), qEnvironmentVariable("ZORVIK_PG_DB"), QStringLiteral("-c"),
             QStringLiteral("DROP OWNED BY CURRENT_USER")},
            env);
    runTool(QStringLiteral(ZGEN_PROGRAM),
            {QStringLiteral("--install"), QStringLiteral("--protocol"), QStringLiteral("PostgreSQL"),
             QStringLiteral("--server"), pgServer(), QStringLiteral("--alias"), qEnvironmentVariable("ZORVIK_PG_DB"),
             QStringLiteral("--user"), qEnvironmentVariable("ZORVIK_PG_USER")},
            env);
}

} // namespace

void HostPathTest::SetUp()
{
    if (isPostgres()) {
        if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST"))
            GTEST_SKIP() << "ZORVIK_PG_HOST is not set: no PostgreSQL server for this run";
        resetPostgres();
        // A fatal failure inside resetPostgres does not end SetUp by itself, hence the check
        // before going on.
        if (HasFatalFailure())
            return;
    }
    // The embedded demo file lives in the data folder; each test gets a new one.
    ASSERT_TRUE(dataDir_.isValid());
    // Saved before it is overwritten, for TearDown to put back.
    previousDataDir_ = qgetenv("ZORVIK_DATA_DIR");
    qputenv("ZORVIK_DATA_DIR", dataDir_.path().toLocal8Bit());
}

void HostPathTest::TearDown()
{
    // Unloading comes before the check of the boxes, so one that appears while the module closes
    // counts too.
    unload();
    qputenv("ZORVIK_DATA_DIR", previousDataDir_);
    EXPECT_TRUE(boxes.unplanned().isEmpty())
        << "boxes nobody expected: " << boxes.unplanned().join(QStringLiteral(" | ")).toStdString();
}

void HostPathTest::fillCompany(int records) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList arguments{QStringLiteral("--records"), QString::number(records)};
    if (isPostgres()) {
        env.insert(QStringLiteral("ZORVIK_PASSWORD"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
        arguments << QStringLiteral("--protocol") << QStringLiteral("PostgreSQL") << QStringLiteral("--server")
                  << pgServer() << QStringLiteral("--alias") << qEnvironmentVariable("ZORVIK_PG_DB")
                  << QStringLiteral("--user") << qEnvironmentVariable("ZORVIK_PG_USER");
    } else {
        // The same file the module opens through the data folder, so the records are there when
        // the screen loads.
        arguments << QStringLiteral("--server") << QDir(dataDir_.path()).filePath(QStringLiteral("demo.sqlite"));
    }
    runTool(QStringLiteral(ZGEN_PROGRAM), arguments, env);
}

SignIn HostPathTest::standardSignIn() const
{
    if (isPostgres())
        return {qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")};
    const zhost::DemoUsers demo = zhost::DemoUsers::load(
        zhost::DemoUsers::locate(QCoreApplication::applicationDirPath()), QProcessEnvironment::systemEnvironment());
    const std::optional<zhost::DemoUser> user = demo.find(demo.defaultUser());
    // Without a default demo user the sign-in is empty, and it is the load that shows the problem.
    return user ? SignIn{user->code, user->password} : SignIn{};
}

bool HostPathTest::load(const SignIn& who, const QString& company)
{
    // One session at a time: a screen left from an earlier load would otherwise be found by
    // screen().
    unload();
    session_ = std::make_unique<zhost::ModuleSession>(api());
    zhost::LoadParameters p;
    if (isPostgres()) {
        p.protocol = QStringLiteral("PostgreSQL");
        p.alias = qEnvironmentVariable("ZORVIK_PG_DB");
        p.server = pgServer();
    } else {
        // No server is given here: the data folder set in SetUp decides where the demo file is.
        p.protocol = QStringLiteral("SQLite");
        p.alias = QStringLiteral("DBZorvik");
    }
    p.user = who.user;
    p.password = who.password;
    p.company = company;
    p.versionAndDate = QStringLiteral("8.1.0;09/01/2018");
    // An exception becomes a test failure and a false result, so the caller can stop with
    // ASSERT_TRUE.
    try {
        session_->load(0, p);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "load: " << e.what();
        return false;
    }
    if (QWidget* s = screen()) {
        s->show();
        s->activateWindow();
        QApplication::processEvents();
    }
    return screen() != nullptr;
}

void HostPathTest::unload()
{
    // Does nothing harmful without a session, which lets load and TearDown call it
    // unconditionally.
    if (session_)
        session_->unload();
    session_.reset();
    QApplication::processEvents();
}

QWidget* HostPathTest::screen() const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmNmECoPr"))
            return w;
    return nullptr;
}

QMainWindow* HostPathTest::shownPreview()
{
    // A window counts only when visible and holding the export menu, which tells a preview from
    // other main windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(w);
            window && window->isVisible() && window->findChild<QMenu*>(QStringLiteral("MnuExportar")))
            return window;
    return nullptr;
}

QString HostPathTest::previewText(QMainWindow* window, const QString& path, const QString& format)
{
    auto* menu = window->findChild<QMenu*>(QStringLiteral("MnuExportar"));
    if (!menu)
        return {};
    for (QAction* a : menu->actions())
        if (a->text() == format) {
            // The answer is planned first because the save dialog comes up while trigger() is
            // still running.
            boxes.saveAs(path);
            a->trigger();
            QApplication::processEvents();
        }
    QFile f(path);
    // Latin-1 turns each byte into one character, so any export can be searched as text; a file
    // that was not written gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void HostPathTest::click(const QString& name) const
{
    auto* b = child<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    // A disabled button ignores the click, and the test would go on as if the action had been
    // done.
    ASSERT_TRUE(b->isEnabled()) << name.toStdString() << " is disabled";
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

void HostPathTest::trigger(const QString& actionName) const
{
    QWidget* s = screen();
    ASSERT_NE(s, nullptr);
    auto* a = s->findChild<QAction*>(actionName);
    ASSERT_NE(a, nullptr) << actionName.toStdString();
    a->trigger();
    QApplication::processEvents();
}

void HostPathTest::showEditPanel() const
{
    auto* edit = child<QWidget>(QStringLiteral("ScBFrm"));
    ASSERT_NE(edit, nullptr);
    // The button is a switch, so clicking it with the panel already shown would hide it.
    if (!edit->isVisible())
        click(QStringLiteral("TBtnVista"));
    ASSERT_TRUE(edit->isVisible());
}

void HostPathTest::type(const QString& editName, const QString& text) const
{
    auto* e = child<QLineEdit>(editName);
    ASSERT_NE(e, nullptr) << editName.toStdString();
    e->setFocus();
    // Selecting and deleting first means an empty `text` clears the edit.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
}

void HostPathTest::chooseCompany(int code) const
{
    auto* c = child<QComboBox>(QStringLiteral("cmbEmpresa"));
    ASSERT_NE(c, nullptr);
    // Looks the company up by the code kept as item data, not by the caption; -1 means it is
    // absent.
    const int index = c->findData(code);
    ASSERT_GE(index, 0) << "company " << code << " is not offered";
    c->setCurrentIndex(index); // as when the user picks it from the list
    QApplication::processEvents();
}

QString HostPathTest::text(const QString& editName) const
{
    auto* e = child<QLineEdit>(editName);
    return e ? e->text() : QString();
}

int HostPathTest::companyShown() const
{
    auto* c = child<QComboBox>(QStringLiteral("cmbEmpresa"));
    return c ? c->currentData().toInt() : -1;
}

QAbstractItemModel* HostPathTest::grid() const
{
    auto* view = child<QAbstractItemView>(QStringLiteral("DBGFrm"));
    return view ? view->model() : nullptr;
}

int HostPathTest::rowsShown() const
{
    QAbstractItemModel* m = grid();
    // -1 stands for no grid, which keeps it apart from a grid with 0 rows.
    return m ? m->rowCount() : -1;
}

QStringList HostPathTest::gridTexts() const
{
    QStringList out;
    QAbstractItemModel* m = grid();
    if (!m)
        return out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        // anyRowHolds splits on this same separator, so change both together.
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

bool HostPathTest::anyRowHolds(const QString& value) const
{
    for (const QString& row : gridTexts())
        if (row.split(QLatin1Char('|')).contains(value))
            return true;
    return false;
}

} // namespace hostpath
