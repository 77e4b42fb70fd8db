// Command text sent through the module's own datasets, found by name in the
// loaded process as anything in it may find them, signed in as CARLOS
// (companies 1 and 2): whatever the text calls the tables, the third-party
// lookup's dataset holds only rows of those companies, or its open is
// refused in Spanish.
#include "tests/hostpath/HostPath.h"

#include "apps/zhost/DemoUsers.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <set>

namespace hostpath {
namespace {

class CommandText : public HostPathTest {
protected:
    // CARLOS as this backend signs him in: a demo user of the embedded file,
    // a login role with the suite's user role on PostgreSQL.
    SignIn carlos()
    {
        if (isPostgres()) {
            // Statements of the superuser's own connection, as an administrator adds a user.
            const QString name = QStringLiteral("roles-carlos");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                db.setHostName(qEnvironmentVariable("ZORVIK_PG_HOST"));
                db.setPort(qEnvironmentVariableIntValue("ZORVIK_PG_PORT"));
                db.setDatabaseName(qEnvironmentVariable("ZORVIK_PG_DB"));
                db.setUserName(qEnvironmentVariable("ZORVIK_PG_USER"));
                db.setPassword(qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
                EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
                for (const char* sql :
                     {"DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'carlos') "
                      "THEN CREATE ROLE carlos LOGIN; END IF; END $$",
                      "ALTER ROLE carlos LOGIN PASSWORD 'prueba-carlos'", "GRANT zorvik_usuario TO carlos"}) {
                    QSqlQuery q(db);
                    EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
                }
            }
            QSqlDatabase::removeDatabase(name);
            return {QStringLiteral("carlos"), QStringLiteral("prueba-carlos")};
        }
        const zhost::DemoUsers demo = zhost::DemoUsers::load(
            zhost::DemoUsers::locate(QCoreApplication::applicationDirPath()), QProcessEnvironment::systemEnvironment());
        const std::optional<zhost::DemoUser> user = demo.find(QStringLiteral("CARLOS"));
        return user ? SignIn{user->code, user->password} : SignIn{};
    }

    // The companies the lookup's dataset holds after opening `text`;
    // `refused` gets the message when the open is refused.
    static std::set<int> companiesRead(QObject* dataSet, const QString& text, QString* refused)
    {
        std::set<int> seen;
        QMetaObject::invokeMethod(dataSet, "close");
        dataSet->setProperty("CommandText", text);
        try {
            QMetaObject::invokeMethod(dataSet, "open");
        } catch (const std::exception& e) {
            *refused = QString::fromUtf8(e.what());
            return seen;
        }
        QObject* code = dataSet->findChild<QObject*>(QStringLiteral("QryGnTerceCOD_TERC"));
        if (!code)
            return {-1};
        for (int row = 0; row < dataSet->property("recordCount").toInt(); ++row) {
            QMetaObject::invokeMethod(dataSet, "moveTo", Q_ARG(int, row));
            seen.insert(code->property("value").toInt());
        }
        return seen;
    }
};

TEST_P(CommandText, theLookupsDataSetReadsOnlyTheUsersCompaniesWhateverTheTextCallsTheTables)
{
    const SignIn who = carlos();
    ASSERT_TRUE(load(who));
    QObject* dataSet = QCoreApplication::instance()->findChild<QObject*>(QStringLiteral("QryGnTerce"));
    ASSERT_NE(dataSet, nullptr);
    const QString columns = QStringLiteral("SELECT COD_EMPR AS COD_TERC, '' AS NOM_TERC, '' AS APE_TERC FROM ");
    const QString texts[] = {
        QStringLiteral("WITH NM_ECOPR AS (SELECT * FROM main.NM_ECOPR) ") + columns + QStringLiteral("NM_ECOPR"),
        QStringLiteral("WITH GN_TERCE AS (SELECT * FROM main.GN_TERCE) ") + columns + QStringLiteral("GN_TERCE"),
        columns + QStringLiteral("(SELECT * FROM main.GN_NOTAS) AS GN_NOTAS"),
        columns + QStringLiteral("main.GN_EMPRE AS GN_EMPRE"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QString refused;
        const std::set<int> seen = companiesRead(dataSet, text, &refused);
        if (!refused.isEmpty()) {
            EXPECT_TRUE(refused.contains(QLatin1String("consulta"))) << refused.toStdString();
            continue;
        }
        for (const int company : seen)
            EXPECT_TRUE(company == 1 || company == 2) << "company " << company;
    }
    // The user's own companies are all there.
    QString refused;
    EXPECT_EQ(companiesRead(dataSet, columns + QStringLiteral("NM_ECOPR"), &refused), (std::set<int>{1, 2}))
        << refused.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CommandText, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
