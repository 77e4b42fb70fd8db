// The frame of the screen: sign-in, the company selector, the filter by
// example, the switch between grid and edit panel and the resize entry
// points, over the demo database.
#include "tests/screen/ScreenFixture.h"

#include "components/DataSource.h"
#include "components/UserError.h"
#include "controls/QbeCriterion.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

using namespace zorvik;
using zorvik::test::Screen;

namespace {

// Builds the whole screen through the fixture, drives its controls and entry points, and then
// reads back the controls, the company globals and the captured messages. Sign-in happens while
// the fixture is constructed, so a test receives a screen that has either opened a company or been
// refused. Choosing a company and applying criteria both reopen the same record set, whose rows
// are compared with the company that should be current. A wrapping server lets one test break the
// connection at a chosen read.
QSet<int> companiesOf(ClientDataSet& ds)
{
    QSet<int> out;
    // The walk moves the record set's own cursor and leaves it past the last record. Repeated
    // companies collapse in the set, and an empty record set gives an empty set, which no
    // comparison with a single company accepts.
    for (ds.first(); !ds.eof(); ds.next())
        out.insert(ds.fieldByName(QStringLiteral("COD_EMPR")).asInteger());
    return out;
}

TEST(BaseFormSignIn, aWrongPasswordIsShownAndLeavesTheScreenEmpty)
{
    Screen s(QStringLiteral("ANA"), QStringLiteral("no-es-la-clave"));
    ASSERT_EQ(s.messages.size(), 1);
    EXPECT_FALSE(s.messages[0].contains(QStringLiteral("no-es-la-clave"))) << "the password is never shown";
    EXPECT_TRUE(s.messages[0].contains(QStringLiteral("contraseña"))) << s.messages[0].toStdString();
    EXPECT_FALSE(s.records().isActive());
    EXPECT_EQ(s.frm->cmbEmpresa->count(), 0);
}

// A user, the company the host asks for as text, and what should follow. LUCIA asks for 1 but is
// offered only 3, so 3 opens; ANA asks for 2 and gets it among 1, 2 and 3.
struct CompanyCase {
    const char* user;
    const char* requested;
    QList<int> offered;
    int current;
};

class CompanySelector : public ::testing::TestWithParam<CompanyCase> {};

TEST_P(CompanySelector, offersOnlyTheUsersCompaniesAndOpensTheChosenOne)
{
    const CompanyCase& c = GetParam();
    Screen s(QString::fromLatin1(c.user), zorvik::test::kDemoPassword, QString::fromLatin1(c.requested));
    ASSERT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
    QList<int> offered;
    for (int i = 0; i < s.frm->cmbEmpresa->count(); ++i)
        offered << s.frm->cmbEmpresa->itemData(i).toInt();
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(Application::instance().tag(), c.current);
    EXPECT_EQ(Ugnnorma::gStCodiEmpr, QString::number(c.current));
    EXPECT_EQ(Ugnnorma::gStCodiUsua, QString::fromLatin1(c.user));
    ASSERT_TRUE(s.records().isActive());
    EXPECT_GT(s.records().recordCount(), 0);
    EXPECT_EQ(companiesOf(s.records()), QSet<int>{c.current});
}

// The user names the test case, and googletest needs those names unique, so a second case for the
// same user would need another naming rule.
INSTANTIATE_TEST_SUITE_P(BaseForm, CompanySelector,
                         ::testing::Values(CompanyCase{"ANA", "2", {1, 2, 3}, 2}, CompanyCase{"CARLOS", "1", {1, 2}, 1},
                                           CompanyCase{"LUCIA", "1", {3}, 3}),
                         [](const auto& info) { return std::string(info.param.user); });

TEST(BaseFormCompanyChange, reopensTheRecordsOfTheNewCompany)
{
    Screen s;
    // The fixture opens company 1, so picking 3 really moves the index; a combo box sends no
    // change signal when its index stays the same.
    s.frm->cmbEmpresa->setCurrentIndex(s.frm->cmbEmpresa->findData(3));
    EXPECT_EQ(Application::instance().tag(), 3);
    EXPECT_EQ(companiesOf(s.records()), QSet<int>{3});
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(BaseFormFilter, criteriaNarrowTheCompanysRecordsAndTheFilterCanBeDropped)
{
    Screen s;
    const int all = s.records().recordCount();
    s.frm->DBQbe1->applyCriteria({QbeCriterion{QStringLiteral("TIP_ECPR"), QbeOperator::Equal, QStringLiteral("S")}});
    ASSERT_TRUE(s.records().isActive());
    const int branches = s.records().recordCount();
    // Without a match the loop below would check nothing, and if all records matched, the filter
    // would not be shown to narrow anything; hence both bounds.
    EXPECT_GT(branches, 0);
    EXPECT_LT(branches, all);
    for (s.records().first(); !s.records().eof(); s.records().next())
        EXPECT_EQ(s.records().fieldByName(QStringLiteral("TIP_ECPR")).displayText(), QStringLiteral("S"));
    EXPECT_EQ(companiesOf(s.records()), QSet<int>{1}) << "the filter stays within the company";
    // A criterion that would be pasted into SQL elsewhere is only a value here.
    s.frm->DBQbe1->applyCriteria(
        {QbeCriterion{QStringLiteral("COD_CUEN"), QbeOperator::BeginsWith, QStringLiteral("' OR 1=1 --")}});
    EXPECT_EQ(s.records().recordCount(), 0);
    s.frm->TBtnFiltro->click();
    EXPECT_EQ(s.records().recordCount(), all);
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

// The application server in front of the real one, losing its connection
// once a given number of reads have gone through.
class LosingServer : public RemoteServer {
public:
    explicit LosingServer(std::unique_ptr<RemoteServer> inner)
        : inner_(std::move(inner))
    {}
    int readsLeft = -1; // reads still answered; -1: every one
    int reads = 0;      // reads asked for

    DataPacket fetch(const QString& provider, const QString& commandText, const ParamList& params) override
    {
        // Counted before forwarding, so a read that is lost never reaches the inner server.
        // Writes, calls and the session query pass without counting.
        read();
        return inner_->fetch(provider, commandText, params);
    }
    void fetchInto(const QString& provider, const QString& commandText, const ParamList& params,
                   PacketSink into) override
    {
        read();
        inner_->fetchInto(provider, commandText, params, into);
    }
    void applyChange(const QString& provider, const RecordChange& change) override
    {
        inner_->applyChange(provider, change);
    }
    QVariant call(const QString& method, QVariantList& args) override { return inner_->call(method, args); }
    SessionInfo session() const override { return inner_->session(); }

private:
    // The attempt is counted even when it fails. With readsLeft at 2, two reads pass, the third
    // throws and the value stays 0, so later reads fail too; a negative value is never lowered and
    // lets all through.
    void read()
    {
        ++reads;
        if (readsLeft == 0)
            throw UserError(QStringLiteral("Se perdió la conexión con el servidor de aplicaciones."));
        if (readsLeft > 0)
            --readsLeft;
    }
    std::unique_ptr<RemoteServer> inner_;
};

// The filter's own read goes through; the count of the company's records
// that its signal reads for the status line does not. The failure is told
// there, and the one who applied the filter finishes: the filter stands.
TEST(BaseFormFilter, aCountThatCannotBeReadIsToldAndTheFilterStands)
{
    LosingServer* server = nullptr;
    Screen s(QStringLiteral("ANA"), zorvik::test::kDemoPassword, QStringLiteral("1"), {},
             [&server](const ConnectionParams& params) -> std::unique_ptr<RemoteServer> {
                 auto losing = std::make_unique<LosingServer>(appsrv::createServer(params));
                 // The pointer is taken before ownership goes to the screen, and may be used only
                 // while the screen keeps the server.
                 server = losing.get();
                 return losing;
             });
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
    const int all = s.records().recordCount();
    const QList<QbeCriterion> branches{
        QbeCriterion{QStringLiteral("TIP_ECPR"), QbeOperator::Equal, QStringLiteral("S")}};
    // Applied once, the count is the last of the reads it makes.
    const int before = server->reads;
    s.frm->DBQbe1->applyCriteria(branches);
    ASSERT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
    // If one application costs N reads, N - 1 are allowed now, so the last one, the count, fails.
    // With 2 reads, for instance, the first passes and the second throws.
    server->readsLeft = server->reads - before - 1;
    EXPECT_NO_THROW(s.frm->DBQbe1->applyCriteria(branches));
    EXPECT_EQ(s.messages, QStringList{QStringLiteral("Se perdió la conexión con el servidor de aplicaciones.")});
    ASSERT_TRUE(s.records().isActive());
    EXPECT_LT(s.records().recordCount(), all);
    EXPECT_EQ(s.frm->DBQbe1->criteria().size(), 1);
}

TEST(BaseFormFrame, switchesBetweenGridAndPanelAndResizes)
{
    Screen s;
    EXPECT_EQ(s.frm->PnlGrdFrm->currentWidget(), s.frm->DBGFrm);
    s.frm->TBtnVista->click();
    EXPECT_EQ(s.frm->PnlGrdFrm->currentWidget(), s.frm->ScBFrm);
    s.frm->TBtnVista->click();
    EXPECT_EQ(s.frm->PnlGrdFrm->currentWidget(), s.frm->DBGFrm);
    s.frm->CambiarTamano(900, 640);
    EXPECT_EQ(s.frm->size(), QSize(900, 640));
    // Changes the height alone; the width of 900 set before must stay.
    s.frm->CambiarAltura(500);
    EXPECT_EQ(s.frm->size(), QSize(900, 500));
}

} // namespace
