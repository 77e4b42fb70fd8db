// Posting: the audit stamp, the required fields in their order, and what a
// refused post leaves.
#include "tests/data/DataModuleFixture.h"

#include <QDateTime>
#include <optional>

using namespace zorvik;
using namespace nmecopr::test;

namespace {

// Posts records through the data module and compares three things: what the screen's side stamped,
// what the dataset shows afterwards and what the table holds. The probe answers this fixed time
// when the module asks for the server's time, so it marks the stamp made before the write. After a
// successful post that stamp must have given way to the server's own user and clock. After a
// refused one it stays in the record, which remains in insert or edit state until it is cancelled
// or posted again.
const QDateTime kServerTime(QDate(2024, 3, 15), QTime(10, 30, 45, 250));

QString notNull(const QString& what)
{
    return QStringLiteral("El campo ") + what +
           QStringLiteral(" no puede ser nulo. Seleccione un valor e intente de nuevo.");
}

} // namespace

// Posting runs on each backend: the stamp and the where-all-values write
// must come back the same from both.
class PostingTest : public BackendDataModuleTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because it provides db and probe; when it leaves no db, the
        // probe is not touched.
        BackendDataModuleTest::SetUp();
        if (db)
            probe->dateAnswer = kServerTime;
    }
    // A new record with the six tested fields filled.
    void fillNewRecord(const QVariant& codCont = 10)
    {
        // Leaves the dataset in insert state, so the caller has to post or cancel before filling
        // another record.
        dm->QryNmECoPr->append();
        dm->QryNmECoPrTIP_ECPR->setValue(QStringLiteral("S"));
        dm->QryNmECoPrCOD_SECC->setValue(QStringLiteral("01"));
        // Goes before the related code: during an insert, a change to another kind of code clears
        // COD_CCOS, so the 2 set next would be lost in the opposite order.
        dm->QryNmECoPrCOD_CONT->setValue(codCont);
        dm->QryNmECoPrCOD_CCOS->setValue(2);
        dm->QryNmECoPrCOD_ENTI->setValue(7); // fills TIP_ENTI and NIT_ENTI
        dm->QryNmECoPrCOD_CUEN->setValue(QStringLiteral("009-11"));
        dm->QryNmECoPrTIP_CUEN->setValue(QStringLiteral("CRR"));
    }
    // The record after its post shows what the server stamped and stored:
    // its session's user and its own clock, not the screen's stamp.
    void expectServersStamp(const QString& cuen) const
    {
        EXPECT_EQ(dm->QryNmECoPrACT_USUA->asString().trimmed(), storedText(QStringLiteral("ACT_USUA"), cuen));
        EXPECT_EQ(storedText(QStringLiteral("ACT_USUA"), cuen), db->server()->session().userCode);
        const QDateTime shown = dm->QryNmECoPrACT_HORA->asDateTime();
        // The fixed time lies far from the real clock, so a screen stamp left in the record cannot
        // pass. The bound below allows the server's clock to be up to a minute off in either
        // direction.
        EXPECT_NE(shown, kServerTime) << "the screen's stamp";
        EXPECT_LT(std::abs(shown.secsTo(QDateTime::currentDateTime())), 60);
    }
    // Reads the table directly, not through the dataset, so it shows what was really written. A
    // null comes back as empty text, and trimming removes any padding of the column.
    QString storedText(const QString& column, const QString& cuen) const
    {
        return db
            ->scalar(QStringLiteral("SELECT %1 FROM NM_ECOPR WHERE COD_EMPR = 71 AND COD_CUEN = ?").arg(column), {cuen})
            .toString()
            .trimmed();
    }
};

TEST_P(PostingTest, newRecordIsStampedAndWrittenForTheCurrentCompany)
{
    openRecords();
    fillNewRecord();
    // A wrong company on purpose: the post must replace the 5 with 71.
    dm->QryNmECoPrCOD_EMPR->setValue(5); // overwritten by the current company
    dm->QryNmECoPr->post();
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Browse);
    EXPECT_EQ(dm->QryNmECoPrCOD_EMPR->asInteger(), 71);
    EXPECT_EQ(dm->QryNmECoPrACT_ESTA->asString(), QStringLiteral("A"));
    expectServersStamp(QStringLiteral("009-11"));

    EXPECT_EQ(storedText(QStringLiteral("COD_EMPR"), QStringLiteral("009-11")), QStringLiteral("71"));
    EXPECT_EQ(storedText(QStringLiteral("ACT_ESTA"), QStringLiteral("009-11")), QStringLiteral("A"));
    EXPECT_EQ(storedText(QStringLiteral("TIP_ENTI"), QStringLiteral("009-11")), QStringLiteral("BAN"));
}

TEST_P(PostingTest, editedRecordIsMarkedAndKeepsItsCompany)
{
    addRow({});
    openRecords();
    // A new record takes the current company, but an edited one must stay in its own: with 72 now
    // current, the record is still expected under 71.
    Application::instance().setTag(72); // a company change not yet re-read
    Ugnnorma::gStCodiUsua = QStringLiteral("otro");
    dm->QryNmECoPr->edit();
    dm->QryNmECoPrCAR_GORD->setValue(QStringLiteral("TESORERO"));
    dm->QryNmECoPr->post();
    EXPECT_EQ(dm->QryNmECoPrCOD_EMPR->asInteger(), 71);
    EXPECT_EQ(dm->QryNmECoPrACT_ESTA->asString(), QStringLiteral("M"));
    EXPECT_EQ(storedText(QStringLiteral("ACT_ESTA"), QStringLiteral("001-22334455")), QStringLiteral("M"));
    expectServersStamp(QStringLiteral("001-22334455"));
    EXPECT_EQ(storedText(QStringLiteral("CAR_GORD"), QStringLiteral("001-22334455")), QStringLiteral("TESORERO"));
}

// Each tested field left empty refuses the post with its message; the
// record stays in insert state with the stamp already written.
TEST_P(PostingTest, eachRequiredFieldEmptyRefusesThePostWithItsMessage)
{
    struct Case {
        const char* field;
        QString message;
    };
    // The first message names Centro de Costos because fillNewRecord uses accounting code 10,
    // whose related code is a cost centre.
    const Case cases[] = {
        {"COD_CCOS", notNull(QStringLiteral("Centro de Costos"))},
        {"COD_ENTI", notNull(QStringLiteral("entidad"))},
        {"COD_CUEN", notNull(QStringLiteral("cuenta"))},
        {"TIP_CUEN", notNull(QStringLiteral("tipo de cuenta"))},
        {"TIP_ENTI", notNull(QStringLiteral("tipo de entidad"))},
        {"TIP_ECPR", notNull(QStringLiteral("tipo seccional"))},
    };
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        fillNewRecord();
        // Cleared only after the whole record is filled, since setting COD_ENTI fills TIP_ENTI and
        // would undo an earlier clear.
        dm->QryNmECoPr->fieldByName(QString::fromLatin1(c.field)).clear();
        try {
            dm->QryNmECoPr->post();
            ADD_FAILURE() << "posted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(screen.refusedField, QString::fromLatin1(c.field)) << "the screen is told which field";
        EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Insert);
        EXPECT_EQ(dm->QryNmECoPrACT_ESTA->asString(), QStringLiteral("A"));
        // Here the screen's stamp is the right one: nothing was written, so no server stamp has
        // replaced it.
        EXPECT_EQ(dm->QryNmECoPrACT_HORA->asDateTime(), kServerTime);
        dm->QryNmECoPr->cancel();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE COD_EMPR = 71")).toInt(), 0);
}

TEST_P(PostingTest, checksRunInTheirOrder)
{
    openRecords();
    fillNewRecord();
    dm->QryNmECoPrTIP_ECPR->clear();
    dm->QryNmECoPrCOD_CUEN->clear();
    dm->QryNmECoPrCOD_CCOS->clear();
    QStringList seen;
    // Each pass mends the field just refused, so the next check in line speaks: first the cost
    // centre, then the account, then the level. The fields were cleared in the opposite order, so
    // the result cannot come from that. A post that went through would leave the list short.
    for (int i = 0; i < 3; ++i) {
        try {
            dm->QryNmECoPr->post();
        } catch (const UserError& e) {
            seen << e.message();
        }
        if (i == 0)
            dm->QryNmECoPrCOD_CCOS->setValue(1);
        if (i == 1)
            dm->QryNmECoPrCOD_CUEN->setValue(QStringLiteral("x"));
    }
    EXPECT_EQ(seen, (QStringList{notNull(QStringLiteral("Centro de Costos")), notNull(QStringLiteral("cuenta")),
                                 notNull(QStringLiteral("tipo seccional"))}));
}

// The first case runs before anything was resolved in this data module.
TEST_P(PostingTest, relatedFieldMessageNamesTheLabelInForce)
{
    struct Case {
        QVariant codCont; // written into the new record; null resolves nothing
        QString caption;
    };
    // The order matters, since the kind in force carries over from case to case. The first null
    // finds none and gives the general label; the second comes after 30 and must still say Gasto
    // Contable, even with a cancel in between.
    const Case cases[] = {{QVariant(), QStringLiteral("Campo Relacionado")},
                          {30, QStringLiteral("Gasto Contable")},
                          {QVariant(), QStringLiteral("Gasto Contable")},
                          {20, QStringLiteral("Clase de Nómina")}};
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        fillNewRecord(c.codCont);
        dm->QryNmECoPrCOD_CCOS->clear();
        try {
            dm->QryNmECoPr->post();
            ADD_FAILURE() << "posted";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), notNull(c.caption));
        }
        dm->QryNmECoPr->cancel();
    }
}

TEST_P(PostingTest, refusedPostKeepsTheRecordAndAFixedOneIsStampedAnew)
{
    openRecords();
    fillNewRecord();
    dm->QryNmECoPrCOD_CUEN->clear();
    EXPECT_THROW(dm->QryNmECoPr->post(), UserError);
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Insert);
    EXPECT_EQ(dm->QryNmECoPrACT_USUA->asString().trimmed(), QStringLiteral("auditor"));
    EXPECT_EQ(dm->QryNmECoPrACT_HORA->asDateTime(), kServerTime);
    EXPECT_EQ(dm->QryNmECoPrTIP_CUEN->asString(), QStringLiteral("CRR"));

    // 90 seconds later, 10:32:15, and another user, so a stamp kept from the refused post can be
    // told from a new one.
    const QDateTime later = kServerTime.addSecs(90);
    probe->dateAnswer = later;
    Ugnnorma::gStCodiUsua = QStringLiteral("revisor");
    dm->QryNmECoPrCOD_CUEN->setValue(QStringLiteral("009-11"));
    // Stays empty if the handler below never runs, and the comparison with later then fails.
    std::optional<QDateTime> stamped;
    // Wraps the handler already installed: the capture copies it before the assignment, and it
    // runs first so that its stamp is there to be read. The time has to be caught here, because
    // after the post the field shows the server's own.
    dm->QryNmECoPr->BeforePost = [&, screens = dm->QryNmECoPr->BeforePost](DataSet& ds) {
        screens(ds);
        stamped = dm->QryNmECoPrACT_HORA->asDateTime();
    };
    dm->QryNmECoPr->post();
    EXPECT_EQ(stamped, later);
    expectServersStamp(QStringLiteral("009-11"));
}

TEST_P(PostingTest, nullAccountingCodeAndBranchMayBeWritten)
{
    openRecords();
    fillNewRecord();
    // A null accounting code resolves no kind, so the related code set earlier is kept and does
    // not cause the refusal below.
    dm->QryNmECoPrCOD_CONT->clear();
    EXPECT_NO_THROW(dm->QryNmECoPrCOD_ENTI->clear()) << "validation accepts null";
    EXPECT_THROW(dm->QryNmECoPr->post(), UserError) << "the post does not";
    dm->QryNmECoPrCOD_ENTI->setValue(7);
    dm->QryNmECoPr->post();
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Browse);
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT COD_CONT FROM NM_ECOPR WHERE COD_EMPR = 71")).isNull());
}

TEST_P(PostingTest, serverFailingToGiveItsTimeRefusesThePostBeforeAnyStamp)
{
    struct Case {
        const char* what;
        bool failCall;
        QVariant answer;
    };
    const Case cases[] = {
        {"call fails", true, QVariant()},
        {"answer is not a date-time", false, QStringLiteral("mañana")},
        {"no answer", false, QVariant()},
    };
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for every case, so neither the failure nor the answer of the case before
        // carries over.
        probe->failCalls = c.failCall;
        probe->dateAnswer = c.answer;
        fillNewRecord();
        EXPECT_THROW(dm->QryNmECoPr->post(), UserError);
        EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Insert);
        // Both fields still null means that the time was asked for before anything was stamped, so
        // a failure leaves no half-made stamp.
        EXPECT_TRUE(dm->QryNmECoPrACT_USUA->isNull());
        EXPECT_TRUE(dm->QryNmECoPrACT_ESTA->isNull());
        dm->QryNmECoPr->cancel();
    }
}

TEST_P(PostingTest, writeRefusedByTheServerKeepsTheEditAndItsStamp)
{
    addRow({});
    openRecords();
    dm->QryNmECoPr->edit();
    dm->QryNmECoPrCAR_GORD->setValue(QStringLiteral("CONTADOR"));
    // Done after the record was read, so the values the update looks for no longer match the
    // stored ones.
    db->exec(QStringLiteral("UPDATE NM_ECOPR SET CAR_GORD = 'OTRO USUARIO' WHERE COD_EMPR = 71")); // changed meanwhile
    EXPECT_THROW(dm->QryNmECoPr->post(), UserError);
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Edit);
    EXPECT_EQ(dm->QryNmECoPrCAR_GORD->displayText(), QStringLiteral("CONTADOR"));
    EXPECT_EQ(dm->QryNmECoPrACT_ESTA->asString(), QStringLiteral("M"));
    // The other user's value survives in the table while the dataset still shows CONTADOR, so
    // neither text is lost.
    EXPECT_EQ(storedText(QStringLiteral("CAR_GORD"), QStringLiteral("001-22334455")), QStringLiteral("OTRO USUARIO"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PostingTest, ::testing::Values(DataBackend::SQLite, DataBackend::PostgreSQL),
                         dataBackendName);
