// Command text sent through the module's own datasets, found by name in the
// loaded process as anything in it may find them, signed in as CARLOS
// (companies 1 and 2): whatever the text calls the tables, the third-party
// lookup's dataset holds only rows of those companies, or its open is
// refused in Spanish.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/SecondUser.h"

#include <QCoreApplication>

#include <set>

namespace hostpath {
namespace {

class CommandText : public HostPathTest {
protected:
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
    const SignIn who = carlos(isPostgres());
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
