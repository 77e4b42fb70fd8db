/*
 * Wires a real TDtmNmECoPr to a database made for the test and captures what comes out of it.
 * Tests insert rows straight into the database, then open the records, which the module reads
 * through the connection and the probe attached to it. Calls to the screen end in the double and
 * user messages in a list, where the tests check them. The parameterised fixture only swaps the
 * database and skips when there is none.
 */
#pragma once
// A data module on a temporary database with a screen double that records
// what the rules did to the screen's controls.
#include "data/DNmECoPr.h"
#include "data/NmECoPrScreenControls.h"
#include "tests/data/ServerProbe.h"
#include "tests/data/TestDatabase.h"

#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/Connection.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace nmecopr::test {

// Keeps the last values received. Neither visibility flag is ever set back, so both can be true
// after a change from edits to lookup; a test interested in a later call must clear them first.
struct ScreenDouble : NmECoPrScreenControls {
    QString caption = QStringLiteral("Campo Relacionado");
    bool relatedEditsVisible = false;
    bool lookupVisible = false;
    QString titulo;
    QStringList titulos, variables;
    // Empty until the module first calls, which tells "never told" from "told to unlock".
    std::optional<bool> branchLocked;

    QString relatedFieldCaption() const override { return caption; }
    void setRelatedFieldCaption(const QString& c) override { caption = c; }
    void showRelatedFieldEdits() override { relatedEditsVisible = true; }
    void setRelatedFieldLookup(const QString& t, const QStringList& ts, const QStringList& vs) override
    {
        lookupVisible = true;
        titulo = t;
        titulos = ts;
        variables = vs;
    }
    void setBranchControlsLocked(bool locked) override { branchLocked = locked; }
    void showRefusedField(const QString& fieldName) override { refusedField = fieldName; }
    QString refusedField; // the field of the last refused post
};

// One record of NM_ECOPR as the tests write it straight into the database.
struct EcoprRow {
    // The defaults match the company SetUp and openRecords use, so addRow({}) gives a record that
    // shows up at once.
    int empr = 71;
    QString secc = QStringLiteral("01");
    QString tipEcpr = QStringLiteral("S");
    int ccos = 1;
    QString tipEnti = QStringLiteral("BAN");
    int enti = 7;
    QString cuen = QStringLiteral("001-22334455");
    QString tipCuen = QStringLiteral("AHR");
    // Variants because these columns may be null, as this one is by default.
    QVariant pila;
    QVariant cont = 10;
    QVariant medPago = QStringLiteral("AC");
    QVariant tipExdr = 1;
};

class DataModuleTest : public ::testing::Test {
protected:
    // Returns null when the backend is not available. It is called from SetUp, not a constructor,
    // so an override takes effect.
    virtual std::unique_ptr<TestDatabase> makeDatabase() { return TestDatabase::sqlite(); }
    void SetUp() override
    {
        db = makeDatabase();
        if (!db)
            return; // the backend is not there; the test skips itself
        probe = std::make_shared<ServerProbe>(db->server());
        connection.attach(probe);
        zorvik::Application::instance().setTag(71);
        Ugnnorma::gStCodiUsua = QStringLiteral("auditor");
        // The handler is application-wide and captures this fixture, so TearDown has to remove it.
        zorvik::Application::instance().setMessageHandler([this](zorvik::MessageKind, const QString& text) {
            messages << text;
            return true;
        });
        dm = std::make_unique<TDtmNmECoPr>(nullptr);
        dm->setRemoteServer(&connection);
        dm->setScreenControls(&screen);
    }
    void TearDown() override
    {
        // The module goes before the database it reads from. Resetting an empty pointer does
        // nothing, so this also works after SetUp returned early.
        dm.reset();
        db.reset();
        zorvik::Application::instance().setMessageHandler(nullptr);
    }

    // Goes round the module, so none of its rules run on the values.
    void addRow(const EcoprRow& r) const
    {
        db->exec(QStringLiteral("INSERT INTO NM_ECOPR (COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, "
                                "COD_CUEN, TIP_CUEN, COD_PILA, COD_CONT, MED_PAGO, TIP_EXDR) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {r.empr, r.secc, r.tipEcpr, r.ccos, r.tipEnti, r.enti, r.cuen, r.tipCuen, r.pila, r.cont, r.medPago,
                  r.tipExdr});
    }
    // Opens the records of `company`, as the base form does on a company change.
    void openRecords(int company = 71)
    {
        zorvik::Application::instance().setTag(company);
        dm->QryNmECoPr->close();
        zorvik::Params& p = dm->QryNmECoPr->params();
        // A new module has no parameters: the first call adds COD_EMPR, later ones only change its
        // value.
        if (!p.findParam(QStringLiteral("COD_EMPR")))
            p.add(QStringLiteral("COD_EMPR"), zorvik::FieldType::SmallInt);
        p.paramByName(QStringLiteral("COD_EMPR")).setValue(company);
        dm->QryNmECoPr->open();
    }
    QString text(const zorvik::Field* f) const { return f->displayText(); }

    std::unique_ptr<TestDatabase> db;
    std::shared_ptr<ServerProbe> probe;
    zorvik::Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    ScreenDouble screen;
    QStringList messages;
    // Declared last so that it is destroyed first, before the connection and screen it was given.
    std::unique_ptr<TDtmNmECoPr> dm;
};

enum class DataBackend { SQLite, PostgreSQL };

inline void PrintTo(DataBackend b, std::ostream* os)
{
    *os << (b == DataBackend::SQLite ? "SQLite" : "PostgreSQL");
}

// Becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores.
inline std::string dataBackendName(const ::testing::TestParamInfo<DataBackend>& info)
{
    return info.param == DataBackend::SQLite ? "SQLite" : "PostgreSQL";
}

// The data module once per backend; a backend whose server is not there
// skips the test.
class BackendDataModuleTest : public DataModuleTest, public ::testing::WithParamInterface<DataBackend> {
protected:
    std::unique_ptr<TestDatabase> makeDatabase() override
    {
        return GetParam() == DataBackend::SQLite ? TestDatabase::sqlite() : TestDatabase::postgres();
    }
    void SetUp() override
    {
        // The skip has to be raised in SetUp: it keeps the test body from running with a null
        // module.
        DataModuleTest::SetUp();
        if (!db)
            GTEST_SKIP() << "ZORVIK_PG_HOST is not set: no PostgreSQL server for this run";
    }
};

} // namespace nmecopr::test
