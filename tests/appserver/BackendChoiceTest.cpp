// How the load parameters choose and open the backend, before any provider runs.
#include "appserver/AppServer.h"
#include "components/UserError.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace appsrv {
namespace {

using zorvik::test::ScopedEnv;

// Turns a refusal into its message so that cases can be compared by text. An accepted sign-in
// gives an empty string, which fails a search for the expected words; any other exception passes
// through and fails the test.
QString refusal(const zorvik::ConnectionParams& p)
{
    try {
        createServer(p);
    } catch (const zorvik::UserError& e) {
        return e.message();
    }
    return {};
}

TEST(BackendChoiceTest, emptyParamsOpenTheDemoFileCreatedOnFirstUse)
{
    QTemporaryDir dir;
    const ScopedEnv dataDir("ZORVIK_DATA_DIR", dir.filePath(QStringLiteral("datos")).toLocal8Bit());
    // Asking for the path must not create anything, which the ASSERT_FALSE below confirms before
    // the first server is made.
    const QString file = demoDatabaseFile();
    EXPECT_EQ(file, dir.filePath(QStringLiteral("datos/demo.sqlite")));
    ASSERT_FALSE(QFile::exists(file));

    const DemoSignIn demo = demoSignIn();
    ASSERT_FALSE(demo.user.isEmpty());
    ASSERT_FALSE(demo.password.isEmpty());
    {
        // Protocol, alias and server are all empty, which selects the demo file. The block ends
        // the server before the file is opened by other means.
        auto s = createServer({QString(), QString(), QString(), demo.user, demo.password});
        EXPECT_EQ(s->session().userCode, demo.user);
    }
    ASSERT_TRUE(QFile::exists(file));
    {
        // The connection and its query live in this block because QSqlDatabase::removeDatabase()
        // needs every copy and query gone first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check-demo-file"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        // WAL mode is recorded in the database file itself, so a separate connection sees what the
        // server set.
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 12);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check-demo-file"));

    // A second server opens the same file; the protocol is matched without case.
    auto again = createServer({QStringLiteral("sqlite"), QString(), file, demo.user, demo.password});
    EXPECT_EQ(again->session().userCode, demo.user);
}

TEST(BackendChoiceTest, demoPasswordCanComeFromTheEnvironment)
{
    QTemporaryDir dir;
    const ScopedEnv dataDir("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
    const ScopedEnv password("ZORVIK_DEMO_PASSWORD", "Otra.Clave.42");
    // The variable replaces the built-in demo password, and the server below must accept the new
    // one for a file created under it.
    EXPECT_EQ(demoSignIn().password, QStringLiteral("Otra.Clave.42"));
    // The demo file named by its full path is still the demo file.
    auto s = createServer(
        {QStringLiteral("SQLite"), QString(), demoDatabaseFile(), demoSignIn().user, QStringLiteral("Otra.Clave.42")});
    EXPECT_FALSE(s->session().userCode.isEmpty());
}

TEST(BackendChoiceTest, aNamedFileThatIsNotThereIsRefusedNotCreated)
{
    QTemporaryDir dir;
    const ScopedEnv dataDir("ZORVIK_DATA_DIR", dir.filePath(QStringLiteral("datos")).toLocal8Bit());
    const QString empty = dir.filePath(QStringLiteral("vacia.sqlite"));
    // Creates a file of zero bytes; the temporary QFile closes it again at once.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    const DemoSignIn demo = demoSignIn();

    struct Case {
        const char* what;
        QString file;
        const char* says;
    };
    // The third case has the demo file's name but sits beside the data folder, not in it. The name
    // alone must not bring the create-on-first-use treatment, which belongs to the full path under
    // ZORVIK_DATA_DIR.
    const Case cases[] = {
        {"a mistyped name", dir.filePath(QStringLiteral("demo.sqlit")), "No existe la base de datos SQLite"},
        {"a folder that is not there", dir.filePath(QStringLiteral("otra/demo.sqlite")),
         "No existe la base de datos SQLite"},
        {"the demo file's name in another folder", dir.filePath(QStringLiteral("demo.sqlite")),
         "No existe la base de datos SQLite"},
        {"an empty file", empty, "no es una base de datos de Zorvik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = refusal({QStringLiteral("SQLite"), {}, c.file, demo.user, demo.password});
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        // The message is shown to the user, so it must not repeat the password.
        EXPECT_FALSE(message.contains(demo.password));
    }
    // Dirs are listed too, so this also proves that neither the data folder "datos" nor the folder
    // "otra" came into being.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vacia.sqlite")})
        << "nothing was created";
    // SQLite opens a zero-byte file as a valid empty database, so a refusal that had already
    // written to it would show only in its size.
    EXPECT_EQ(QFileInfo(empty).size(), 0) << "the empty file was not filled with the demo users";
}

// Runs with a umask that would leave files readable by all, and puts it back.
class ScopedUmask {
public:
    // umask() returns the mask it replaces, which the destructor sets again. The mask belongs to
    // the whole process, so it must not leak into later tests.
    explicit ScopedUmask(mode_t mask)
        : old_(::umask(mask))
    {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

// The mask 07777 drops the file type and keeps the permission bits: a regular file with st_mode
// 0100600 gives 0600. A missing file gives mode_t(-1), which equals none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

TEST(BackendChoiceTest, newDatabaseFilesAndTheirFoldersAreTheOwnersOnly)
{
    // With a mask of 0 nothing is taken away from the requested modes, so 0600 and 0700 can only
    // come from the code under test. A usual mask could hide a wrong request.
    const ScopedUmask permissive(0);
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner only. Widening it to 0755 lets the last check
    // tell a folder left alone from one that was tightened.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const DemoSignIn demo = demoSignIn();

    // The demo file, on first use, in folders that are not there yet.
    const ScopedEnv dataDir("ZORVIK_DATA_DIR", dir.filePath(QStringLiteral("a/b")).toLocal8Bit());
    {
        auto s = createServer({QString(), QString(), QString(), demo.user, demo.password});
        const QString file = demoDatabaseFile();
        // The -wal and -shm files normally disappear when the last connection closes, so they are
        // checked while the server is still open.
        for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
            EXPECT_EQ(modeOf(f), mode_t(0600)) << f.toStdString();
    }
    // A file made on purpose by a maintenance tool.
    const QString installed = dir.filePath(QStringLiteral("c/instalada.sqlite"));
    // No user or password is given: installing creates the file and its missing folder "c" without
    // a sign-in.
    installDemoDatabase({QStringLiteral("SQLite"), {}, installed, {}, {}});
    EXPECT_EQ(modeOf(installed), mode_t(0600));

    // Both levels of "a/b" are checked, since a parent created on the way needs the same mode as
    // the last folder.
    for (const char* folder : {"a", "a/b", "c"})
        EXPECT_EQ(modeOf(dir.filePath(QString::fromLatin1(folder))), mode_t(0700)) << folder;
    EXPECT_EQ(modeOf(dir.path()), mode_t(0755)) << "a folder that was there keeps its mode";
}

TEST(BackendChoiceTest, unusableParamsAreRefusedWithAClearMessage)
{
    QTemporaryDir dir;
    // A valid SQLite database with a table of its own, so the refusal has to come from looking at
    // the contents and not from failing to open the file.
    const QString foreign = dir.filePath(QStringLiteral("otra.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign-file"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE clientes (id INTEGER)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign-file"));
    const DemoSignIn demo = demoSignIn();

    struct Case {
        const char* what;
        zorvik::ConnectionParams params;
        const char* says;
    };
    // The third case has no alias and the fourth has one, with the same address. QPSQL is accepted
    // as a protocol name, as the fourth case must get as far as the failed connection instead of
    // the protocol message.
    const Case cases[] = {
        {"unknown protocol", {QStringLiteral("Oracle"), {}, {}, demo.user, demo.password}, "protocolo"},
        {"file of another application",
         {QStringLiteral("SQLite"), {}, foreign, demo.user, demo.password},
         "no es una base de datos de Zorvik"},
        {"no PostgreSQL database named",
         {QStringLiteral("PostgreSQL"), {}, QStringLiteral("127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p")},
         "base de datos"},
        {"no PostgreSQL server there",
         {QStringLiteral("QPSQL"), QStringLiteral("zorvik"), QStringLiteral("127.0.0.1:1"), QStringLiteral("u"),
          QStringLiteral("Secreta.77")},
         "No se pudo conectar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = refusal(c.params);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        // Only the last case carries this password, and a connection error is where driver text
        // could bring it into the message.
        EXPECT_FALSE(message.contains(QStringLiteral("Secreta.77")));
    }
}

} // namespace
} // namespace appsrv
