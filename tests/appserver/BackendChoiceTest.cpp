// How the load parameters choose and open the backend, before any provider runs.
#include "AppServer.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace appsrv {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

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
    const QString file = demoDatabaseFile();
    EXPECT_EQ(file, dir.filePath(QStringLiteral("datos/demo.sqlite")));
    ASSERT_FALSE(QFile::exists(file));

    const DemoSignIn demo = demoSignIn();
    ASSERT_FALSE(demo.user.isEmpty());
    ASSERT_FALSE(demo.password.isEmpty());
    {
        auto s = createServer({QString(), QString(), QString(), demo.user, demo.password});
        EXPECT_EQ(s->session().userCode, demo.user);
    }
    ASSERT_TRUE(QFile::exists(file));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check-demo-file"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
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
    const ScopedEnv password("ZORVIK_DEMO_PASSWORD", "Otra.Clave.42");
    EXPECT_EQ(demoSignIn().password, QStringLiteral("Otra.Clave.42"));
    const QString file = dir.filePath(QStringLiteral("z.sqlite"));
    auto s = createServer({QStringLiteral("SQLite"), QString(), file, demoSignIn().user, QStringLiteral("Otra.Clave.42")});
    EXPECT_FALSE(s->session().userCode.isEmpty());
}

TEST(BackendChoiceTest, unusableParamsAreRefusedWithAClearMessage)
{
    QTemporaryDir dir;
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
    const Case cases[] = {
        {"unknown protocol", {QStringLiteral("Oracle"), {}, {}, demo.user, demo.password}, "protocolo"},
        {"file of another application", {QStringLiteral("SQLite"), {}, foreign, demo.user, demo.password}, "no es una base de datos de Zorvik"},
        {"no PostgreSQL database named", {QStringLiteral("PostgreSQL"), {}, QStringLiteral("127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p")},
         "base de datos"},
        {"no PostgreSQL server there", {QStringLiteral("QPSQL"), QStringLiteral("zorvik"), QStringLiteral("127.0.0.1:1"), QStringLiteral("u"),
                                        QStringLiteral("Secreta.77")}, "No se pudo conectar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = refusal(c.params);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Secreta.77")));
    }
}

} // namespace
} // namespace appsrv
