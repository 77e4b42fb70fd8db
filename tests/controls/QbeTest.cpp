/*
 * Checks how criteria typed by a user turn into a query, by looking at the last fetch that reached
 * a fake server. A dataset with a plain statement gets a condition appended to it with bound
 * parameters; a record dataset keeps its statement and sends the criteria as named filter
 * parameters to its provider. In both cases the dataset is opened before criteria are applied, so
 * its columns are there to check names and convert values. The form tests go through the same path
 * from typed text, including a refused value that leaves the form open.
 */
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "controls/QbeForm.h"
#include "controls/ZSDBQbe.h"
#include "tests/support/FakeServer.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// The closing line break is part of what is expected: Zquery adds its text as it comes, giving
// "...NM_NCCON\n WHERE 1=0".
const QString kStatement = QStringLiteral("SELECT COD_CONT, NOM_CONT\nFROM NM_NCCON\n");

// A lookup dataset over a server double that records every statement run.
struct QbeOn {
    // Declared in order of dependence: the query control is destroyed first, then the dataset, the
    // connection and the server. The server is shared, so the test can still read its log once the
    // connection holds it.
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    ClientDataSet cds{nullptr, QStringLiteral("CdsTmp")};
    ZSDBQbe qbe{nullptr, QStringLiteral("ZSDBQbe1")};

    explicit QbeOn(const QString& statement = kStatement)
    {
        DataPacket packet;
        packet.columns = {{QStringLiteral("COD_CONT"), FieldType::SmallInt, 0, true},
                          {QStringLiteral("NOM_CONT"), FieldType::FixedText, 40, false},
                          {QStringLiteral("FEC_CONT"), FieldType::DateTime, 0, false}};
        packet.rows = {{1, QStringLiteral("Sueldos"), QDateTime(QDate(2018, 3, 1), QTime())}};
        // The same packet answers under both provider names, so a test can turn from a plain
        // statement to the record dataset and keep the same columns.
        server->packets.insert(QStringLiteral("DtsPTemporal"), packet);
        server->packets.insert(QStringLiteral("DtsPNmECoPr"), packet);
        connection.attach(server);
        cds.setRemoteServer(&connection);
        cds.setProviderName(QStringLiteral("DtsPTemporal"));
        cds.setCommandText(statement);
        qbe.SetDataset(&cds);
        qbe.SQLUpperCase = true;
        // Typed dates are day first: "01/02/2018" is the first of February.
        qbe.dateFormat = QStringLiteral("dd/MM/yyyy");
    }
    // Needs at least one fetch to have run, because last() on an empty list is not allowed.
    const FakeServer::Fetch& lastFetch() const { return server->fetches.last(); }
};

} // namespace

TEST(ZSDBQbe, zqueryAppendsItsTextToTheBoundStatementWithoutPilingUp)
{
    QbeOn t;
    t.qbe.Inicializar(false);
    t.qbe.Zquery(QStringLiteral(" WHERE 1=0"));
    EXPECT_EQ(t.lastFetch().commandText, kStatement + QStringLiteral(" WHERE 1=0"));
    EXPECT_TRUE(t.cds.isActive());
    t.qbe.Zquery(QString());
    EXPECT_EQ(t.lastFetch().commandText, kStatement);
    t.qbe.Zquery(QStringLiteral(" WHERE COD_CONT > 5"));
    EXPECT_EQ(t.lastFetch().commandText, kStatement + QStringLiteral(" WHERE COD_CONT > 5"));
    // One fetch for each Zquery and none for Inicializar.
    EXPECT_EQ(t.server->fetches.size(), 3);
}

TEST(ZSDBQbe, aStatementSetByItsOwnerBecomesTheNewBase)
{
    QbeOn t;
    t.qbe.Zquery(QStringLiteral(" WHERE 1=0"));
    const QString other = QStringLiteral("SELECT COD_CONT, NOM_CONT FROM NM_NCCON WHERE COD_EMPR = 1");
    // The control has to notice that the statement is no longer the one it composed. Otherwise the
    // next Zquery would go back to the first statement and drop this one. The new base has its own
    // WHERE, so the added text begins with AND.
    t.cds.setCommandText(other);
    t.qbe.Zquery(QStringLiteral(" AND 1=0"));
    EXPECT_EQ(t.lastFetch().commandText, other + QStringLiteral(" AND 1=0"));
}

TEST(ZSDBQbe, criteriaBecomeBoundParametersOfAnAppendedCondition)
{
    // A tag of 0 makes the condition open with WHERE; a tag of 1 makes it open with AND, for a
    // statement that already has a WHERE.
    struct Case {
        const char* name;
        QList<QbeCriterion> criteria;
        int tag;
        bool upper;
        QString condition;
        ParamList params;
    };
    const QString cod = QStringLiteral("COD_CONT"), nom = QStringLiteral("NOM_CONT"), fec = QStringLiteral("FEC_CONT");
    // Values are trimmed and converted to the column's type, so " 12 " is bound as the number 12.
    // Parameters are numbered by the conditions that remain: the blank NOM_CONT in the range case
    // takes no number, and the date after it becomes QBE_2. Upper-casing touches both sides, the
    // column through UPPER and the value itself, so "sue" is bound as "SUE%".
    const Case cases[] = {
        {"number equality",
         {{cod, QbeOperator::Equal, QStringLiteral(" 12 ")}},
         0,
         true,
         QStringLiteral(" WHERE (COD_CONT = :QBE_1)"),
         {{QStringLiteral("QBE_1"), FieldType::SmallInt, 12}}},
        {"begins with, upper-cased, joined to a WHERE",
         {{nom, QbeOperator::BeginsWith, QStringLiteral("sue")}},
         1,
         true,
         QStringLiteral(" AND (UPPER(NOM_CONT) LIKE :QBE_1)"),
         {{QStringLiteral("QBE_1"), FieldType::Text, QStringLiteral("SUE%")}}},
        {"begins with, as typed",
         {{nom, QbeOperator::BeginsWith, QStringLiteral("Sue")}},
         0,
         false,
         QStringLiteral(" WHERE (NOM_CONT LIKE :QBE_1)"),
         {{QStringLiteral("QBE_1"), FieldType::Text, QStringLiteral("Sue%")}}},
        {"a range and a date, blanks ignored",
         {{cod, QbeOperator::GreaterOrEqual, QStringLiteral("3")},
          {nom, QbeOperator::Equal, QStringLiteral("  ")},
          {fec, QbeOperator::LessOrEqual, QStringLiteral("31/12/2018")}},
         0,
         true,
         QStringLiteral(" WHERE (COD_CONT >= :QBE_1 AND FEC_CONT <= :QBE_2)"),
         {{QStringLiteral("QBE_1"), FieldType::SmallInt, 3},
          // up to the end of that day
          {QStringLiteral("QBE_2"), FieldType::DateTime, QDateTime(QDate(2018, 12, 31), QTime(23, 59, 59, 999))}}},
        {"no criteria", {}, 0, true, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QbeOn t;
        t.qbe.Tag = c.tag;
        t.qbe.SQLUpperCase = c.upper;
        // Opens the dataset with the bare statement, so that the columns are known when the
        // criteria come.
        t.qbe.Zquery(QString());
        t.qbe.applyCriteria(c.criteria);
        EXPECT_EQ(t.lastFetch().commandText, kStatement + c.condition);
        EXPECT_EQ(t.lastFetch().params, c.params);
        EXPECT_TRUE(t.cds.isActive());
    }
}

TEST(ZSDBQbe, aNewQueryReplacesTheLastOnesParametersAndKeepsTheDatasetsOwn)
{
    QbeOn t;
    // A parameter of the dataset's own, which has to outlast each change of criteria.
    t.cds.params().add(QStringLiteral("codempr"), FieldType::SmallInt).setValue(7);
    t.qbe.Zquery(QString());
    t.qbe.applyCriteria({{QStringLiteral("COD_CONT"), QbeOperator::Equal, QStringLiteral("1")},
                         {QStringLiteral("NOM_CONT"), QbeOperator::Equal, QStringLiteral("a")}});
    // Numbering starts again at QBE_1. The earlier QBE_1, a number for COD_CONT, and QBE_2 must
    // both be gone, or the server would get values the statement no longer names.
    t.qbe.applyCriteria({{QStringLiteral("NOM_CONT"), QbeOperator::Equal, QStringLiteral("b")}});
    EXPECT_EQ(t.lastFetch().commandText, kStatement + QStringLiteral(" WHERE (UPPER(NOM_CONT) = :QBE_1)"));
    EXPECT_EQ(t.lastFetch().params, (ParamList{{QStringLiteral("codempr"), FieldType::SmallInt, 7},
                                               {QStringLiteral("QBE_1"), FieldType::Text, QStringLiteral("B")}}));
    // An empty text clears the criteria's parameters too, leaving just codempr.
    t.qbe.Zquery(QString());
    EXPECT_EQ(t.lastFetch().params, (ParamList{{QStringLiteral("codempr"), FieldType::SmallInt, 7}}));
}

TEST(ZSDBQbe, onTheRecordDatasetCriteriaAreTheProvidersFilterParams)
{
    // With a main table set, the criteria travel as provider parameters and the statement stays as
    // it is.
    QbeOn t(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    t.cds.setProviderName(QStringLiteral("DtsPNmECoPr"));
    t.cds.SMainTable = QStringLiteral("NM_ECOPR");
    t.cds.open();
    // The operator becomes a suffix of the column name: none for equality, then __LIKE, __GE and
    // __LE. This lets COD_CONT appear twice without a clash. Text goes as typed, "sue" with
    // neither a percent sign nor upper case, although SQLUpperCase is on.
    t.qbe.applyCriteria({{QStringLiteral("COD_CONT"), QbeOperator::Equal, QStringLiteral("4")},
                         {QStringLiteral("NOM_CONT"), QbeOperator::BeginsWith, QStringLiteral("sue")},
                         {QStringLiteral("FEC_CONT"), QbeOperator::GreaterOrEqual, QStringLiteral("01/02/2018")},
                         {QStringLiteral("COD_CONT"), QbeOperator::LessOrEqual, QStringLiteral("9")}});
    EXPECT_EQ(t.lastFetch().commandText, QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    EXPECT_EQ(
        t.lastFetch().params,
        (ParamList{{QStringLiteral("COD_CONT"), FieldType::SmallInt, 4},
                   {QStringLiteral("NOM_CONT__LIKE"), FieldType::Text, QStringLiteral("sue")},
                   {QStringLiteral("FEC_CONT__GE"), FieldType::DateTime, QDateTime(QDate(2018, 2, 1), QTime(0, 0))},
                   {QStringLiteral("COD_CONT__LE"), FieldType::SmallInt, 9}}));
}

TEST(ZSDBQbe, refusesUnknownColumnsAndValuesThatDoNotFit)
{
    QbeOn t;
    t.qbe.Zquery(QString());
    const int fetches = int(t.server->fetches.size());
    // A column name is written into the statement as text and can't be bound like a value, so it
    // must match a column of the dataset exactly.
    EXPECT_THROW(t.qbe.applyCriteria({{QStringLiteral("COD_CONT) OR (1=1"), QbeOperator::Equal, QStringLiteral("1")}}),
                 UserError);
    EXPECT_THROW(t.qbe.applyCriteria({{QStringLiteral("OTRA"), QbeOperator::Equal, QStringLiteral("1")}}), UserError);
    // COD_CONT is a number, and "x" can't be converted to one.
    EXPECT_THROW(t.qbe.applyCriteria({{QStringLiteral("COD_CONT"), QbeOperator::Equal, QStringLiteral("x")}}),
                 UserError);
    EXPECT_EQ(t.server->fetches.size(), fetches); // nothing ran
    EXPECT_TRUE(t.cds.isActive());
}

TEST(ZSDBQbe, theCriteriaFormListsEveryColumnAndGivesWhatWasTyped)
{
    QbeOn t;
    t.qbe.Zquery(QString());
    // The label changes what the user reads. The editors are still found by field name, as the
    // lookups below show.
    t.cds.fieldByName(QStringLiteral("NOM_CONT")).setDisplayLabel(QStringLiteral("Nombre"));
    QbeForm form(t.cds);
    auto* value = form.findChild<QLineEdit*>(QStringLiteral("edtValor_NOM_CONT"));
    auto* op = form.findChild<QComboBox*>(QStringLiteral("cmbOp_NOM_CONT"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(op, nullptr);
    ASSERT_NE(form.findChild<QLineEdit*>(QStringLiteral("edtValor_FEC_CONT")), nullptr);
    EXPECT_EQ(op->currentText(), QStringLiteral("empieza por")); // what a text column usually wants
    QTest::keyClicks(value, QStringLiteral("no"));
    QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("edtValor_COD_CONT")), QStringLiteral("2"));
    // The criteria come in column order, not typing order, and the untouched date gives none. A
    // number column starts at Equal, a text column at BeginsWith.
    const QList<QbeCriterion> expected{{QStringLiteral("COD_CONT"), QbeOperator::Equal, QStringLiteral("2")},
                                       {QStringLiteral("NOM_CONT"), QbeOperator::BeginsWith, QStringLiteral("no")}};
    EXPECT_EQ(form.criteria(), expected);
    t.qbe.applyCriteria(form.criteria());
    EXPECT_EQ(t.lastFetch().commandText,
              kStatement + QStringLiteral(" WHERE (COD_CONT = :QBE_1 AND UPPER(NOM_CONT) LIKE :QBE_2)"));

    QbeForm again(t.cds);
    // The control keeps the criteria last applied, so a form opened later can show them again
    // unchanged.
    again.setCriteria(t.qbe.criteria());
    EXPECT_EQ(again.criteria(), expected);
}

TEST(ZSDBQbe, aClickOpensTheCriteriaFormAndAceptarRunsTheQuery)
{
    QbeOn t;
    t.qbe.Zquery(QStringLiteral(" WHERE 1=0"));
    // Fills the form once it is up; a form still open after many tries is
    // cancelled so that a failure cannot leave the test waiting.
    QTimer user;
    int tries = 0;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<QbeForm*>(w); form && form->isVisible()) {
                // Counts only ticks that find the form visible. At 20 ms a tick, 50 tries give it
                // about a second.
                if (++tries > 50) {
                    form->reject();
                    return;
                }
                QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("edtValor_COD_CONT")), QStringLiteral("7"));
                QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
                return;
            }
    });
    // Started before the click, since nothing after the click runs while the form is open.
    user.start(20);
    t.qbe.show();
    QTest::mouseClick(&t.qbe, Qt::LeftButton);
    user.stop();
    // The criteria take the place of the earlier " WHERE 1=0" and are not joined to it.
    EXPECT_EQ(t.lastFetch().commandText, kStatement + QStringLiteral(" WHERE (COD_CONT = :QBE_1)"));
    EXPECT_EQ(t.lastFetch().params, (ParamList{{QStringLiteral("QBE_1"), FieldType::SmallInt, 7}}));
}

TEST(ZSDBQbe, aDayAloneOnADateTimeColumnMeansTheWholeDay)
{
    // The day ends at its last millisecond, 23:59:59.999, because the upper bound is inclusive.
    const QDate day(2027, 1, 2);
    const QDateTime start(day, QTime(0, 0)), end(day, QTime(23, 59, 59, 999));
    // A day typed alone widens according to the operator: Equal becomes a pair, from 00:00 to the
    // last millisecond, while a single bound takes the matching end. Once a time is typed, as in
    // "02/01/2027 10:15", Equal stays one exact comparison.
    const struct {
        QbeOperator op;
        const char* typed;
        ParamList params;
    } cases[] = {
        {QbeOperator::Equal,
         "02/01/2027",
         {{QStringLiteral("FEC_CONT__GE"), FieldType::DateTime, start},
          {QStringLiteral("FEC_CONT__LE"), FieldType::DateTime, end}}},
        {QbeOperator::GreaterOrEqual, "02/01/2027", {{QStringLiteral("FEC_CONT__GE"), FieldType::DateTime, start}}},
        {QbeOperator::LessOrEqual, "02/01/2027", {{QStringLiteral("FEC_CONT__LE"), FieldType::DateTime, end}}},
        {QbeOperator::Equal,
         "02/01/2027 10:15",
         {{QStringLiteral("FEC_CONT"), FieldType::DateTime, QDateTime(day, QTime(10, 15))}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QbeOn t(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
        t.cds.setProviderName(QStringLiteral("DtsPNmECoPr"));
        t.cds.SMainTable = QStringLiteral("NM_ECOPR");
        t.cds.open();
        t.qbe.applyCriteria({{QStringLiteral("FEC_CONT"), c.op, QString::fromLatin1(c.typed)}});
        EXPECT_EQ(t.lastFetch().params, c.params);
    }

    QbeOn t; // the same in a statement: both ends of the day
    t.qbe.Zquery(QString());
    t.qbe.applyCriteria({{QStringLiteral("FEC_CONT"), QbeOperator::Equal, QStringLiteral("02/01/2027")}});
    EXPECT_EQ(t.lastFetch().commandText,
              kStatement + QStringLiteral(" WHERE (FEC_CONT >= :QBE_1 AND FEC_CONT <= :QBE_2)"));
}

TEST(ZSDBQbe, containsLooksForTheTextAnywhere)
{
    QbeOn t;
    t.qbe.Zquery(QString());
    // In a statement the text is wrapped and upper-cased here, so "eld" is bound as "%ELD%" and
    // would match "Sueldos".
    t.qbe.applyCriteria({{QStringLiteral("NOM_CONT"), QbeOperator::Contains, QStringLiteral("eld")}});
    EXPECT_EQ(t.lastFetch().commandText, kStatement + QStringLiteral(" WHERE (UPPER(NOM_CONT) LIKE :QBE_1)"));
    EXPECT_EQ(t.lastFetch().params, (ParamList{{QStringLiteral("QBE_1"), FieldType::Text, QStringLiteral("%ELD%")}}));

    QbeOn records(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    records.cds.setProviderName(QStringLiteral("DtsPNmECoPr"));
    records.cds.SMainTable = QStringLiteral("NM_ECOPR");
    records.cds.open();
    // On the record dataset the bare text is sent and the __CONTAINS suffix tells the provider how
    // to match it.
    records.qbe.applyCriteria({{QStringLiteral("NOM_CONT"), QbeOperator::Contains, QStringLiteral("eld")}});
    EXPECT_EQ(records.lastFetch().params,
              (ParamList{{QStringLiteral("NOM_CONT__CONTAINS"), FieldType::Text, QStringLiteral("eld")}}));
}

TEST(ZSDBQbe, aBadDateKeepsTheFormAndItsCriteriaAndNamesTheFormat)
{
    QbeOn t;
    t.qbe.Zquery(QString());
    MessageCapture messages;
    // The second argument lists columns to leave out of the form, so COD_CONT gets no editor.
    QbeForm form(t.cds, {QStringLiteral("COD_CONT")});
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edtValor_COD_CONT")), nullptr) << "a column the dataset fixes";
    // Runs when Aceptar is pressed. A UserError thrown from here is shown as a message and keeps
    // the form open.
    form.OnAccept = [&](const QList<QbeCriterion>& criteria) { t.qbe.applyCriteria(criteria); };
    const int fetches = int(t.server->fetches.size());
    form.show();
    // Well formed for the format, but February has no day 31.
    QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("edtValor_FEC_CONT")), QStringLiteral("31/02/2027"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    // Still 0, so the dialog has not been accepted.
    EXPECT_EQ(form.result(), 0);
    ASSERT_EQ(messages.texts().size(), 1);
    // The message writes the month in small letters, unlike the "dd/MM/yyyy" set on the control.
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("dd/mm/yyyy")))
        << messages.texts().first().toStdString();
    EXPECT_EQ(form.criteria().size(), 1) << "the criteria stay for a retry";
    EXPECT_EQ(t.server->fetches.size(), fetches);
}
