// The names zload reads for a page of records are the names the screen's
// data module shows for the same records, found or not, on each backend.
#include "apps/zload/PageRead.h"
#include "tests/data/DataModuleFixture.h"

#include <map>

namespace zload {
// GoogleTest finds this by the namespace of its argument, so it has to stand in zload. The quotes
// make trailing spaces visible when two names differ only in them.
void PrintTo(const DisplayNames& n, std::ostream* os)
{
    for (const QString* s : {&n.entity, &n.pila, &n.branch, &n.accounting, &n.related})
        *os << '"' << s->toStdString() << "\" ";
}
} // namespace zload

using namespace zorvik;
using namespace nmecopr::test;

namespace {

enum class Backend { SQLite, PostgreSQL };

void PrintTo(Backend b, std::ostream* os)
{
    *os << (b == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

class PageNamesTest : public DataModuleTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The fixture calls this for its database. A null result stands for a PostgreSQL server that
    // is not there, and SetUp turns it into a skip.
    std::unique_ptr<TestDatabase> makeDatabase() override
    {
        return GetParam() == Backend::SQLite ? TestDatabase::sqlite() : TestDatabase::postgres();
    }
    void SetUp() override
    {
        // The base set-up goes first because db is tested right after it. A skip raised in SetUp
        // also keeps the test body from running with a null db.
        DataModuleTest::SetUp();
        if (!db)
            GTEST_SKIP() << "ZORVIK_PG_HOST is not set: no PostgreSQL server for this run";
    }
};

TEST_P(PageNamesTest, namesOfAPageAreTheScreens)
{
    // One variation of the default row. The lambdas capture nothing, so they convert to plain
    // function pointers.
    struct Case {
        const char* what;
        void (*change)(EcoprRow&);
    };
    // The position of a case becomes its account number, and the loop at the end treats account 0
    // as the one with every name found. New cases therefore go after the first.
    const Case cases[] = {
        {"everything found", [](EcoprRow& r) { r.pila = 830500.0; }},
        {"company level",
         [](EcoprRow& r) {
             r.tipEcpr = QStringLiteral("E");
             r.secc = QStringLiteral("71");
         }},
        {"no such bank", [](EcoprRow& r) { r.enti = 99; }},
        {"bank of a branch, not of the company", [](EcoprRow& r) { r.enti = 9; }},
        {"related code missing from its kind's list", [](EcoprRow& r) { r.ccos = 99; }},
        {"unknown branch and PILA operator",
         [](EcoprRow& r) {
             r.secc = QStringLiteral("99");
             r.pila = 1.0;
         }},
        {"payroll class",
         [](EcoprRow& r) {
             r.cont = 20;
             r.ccos = 2;
         }},
        {"accounting code of a fifth kind", [](EcoprRow& r) { r.cont = 50; }},
        {"kind written in lower case", [](EcoprRow& r) { r.cont = 51; }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EcoprRow r;
        cases[i].change(r);
        r.cuen = QString::number(i);
        addRow(r);
    }

    // What the screen shows, record by record.
    openRecords();
    // Fewer records would mean that a case never reached the screen and went unchecked.
    ASSERT_EQ(dm->QryNmECoPr->recordCount(), int(std::size(cases)));
    // Keyed by account and not by position, so the two readings need not come in the same order.
    std::map<QString, zload::DisplayNames> shown;
    for (int i = 0; i < dm->QryNmECoPr->recordCount(); ++i) {
        // The lookup fields show the names of the current record, so the move has to come before
        // they are read.
        dm->QryNmECoPr->moveTo(i);
        shown[text(dm->QryNmECoPrCOD_CUEN).trimmed()] = {
            text(dm->QryNmECoPrDtfNmbEnti), dm->QryNmECoPrDtfNmbPila->asString(), text(dm->QryNmECoPrDtfNmbSecc),
            text(dm->QryNmECoPrDtfNmbContab), text(dm->QryNmECoPrDtfNmbCamRela)};
    }
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // The same records as one page, as zload reads them, on a server of its own.
    const std::shared_ptr<RemoteServer> server = db->server();
    // The reader is opened for company 71 before any names are asked for, and the page is read for
    // the same company.
    zload::LookupReader reader(*server);
    reader.openCompany(71);
    DataPacket page;
    zload::readCompanyRecords(*server, 71, page);
    const std::vector<zload::DisplayNames> read = zload::readPageNames(reader, page, 0, int(std::size(cases)));
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t row = 0; row < read.size(); ++row) {
        const QString account =
            page.rows.value(qsizetype(row), page.columnIndex(QStringLiteral("COD_CUEN"))).toString().trimmed();
        // The account leads back to its case, so a failure tells which variation broke.
        SCOPED_TRACE(cases[account.toInt()].what);
        // at() throws for an account the screen never showed, so a stray record cannot pass as a
        // set of empty names.
        EXPECT_EQ(read[row], shown.at(account));
        const zload::DisplayNames& n = read[row];
        if (account == QLatin1String("0")) { // everything found: the comparison is not between empty names
            for (const QString& name : {n.entity, n.pila, n.branch, n.accounting, n.related})
                EXPECT_FALSE(name.trimmed().isEmpty()) << ::testing::PrintToString(n);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PageNamesTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == Backend::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
