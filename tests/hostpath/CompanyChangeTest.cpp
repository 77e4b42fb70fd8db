// Changing company while a record is being typed: the record belongs to the
// company it was started in, and the user decides whether it is saved.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/LookupPick.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

namespace hostpath {
namespace {

// The tests start a record in company 1, switch to company 2 with the selector and follow both
// outcomes of answering yes: the post succeeds and the switch goes on, or the post is refused and
// the switch is undone. Answers are queued in boxes before the chooseCompany call that raises the
// questions. Row counts and grid texts taken while nothing is being edited are the reference for
// what each company should show afterwards.
class CompanyChange : public HostPathTest {
protected:
    // A complete company-1 record typed on the edit panel, not posted.
    void typeNewRecord(const QString& account)
    {
        click(QStringLiteral("nbInsert"));
        auto* radio = child(QStringLiteral("DBRdgTipEcpr"));
        // A failed ASSERT leaves only this helper, so the test would go on with a half-typed
        // record.
        ASSERT_NE(radio, nullptr);
        const QList<QRadioButton*> items = radio->findChildren<QRadioButton*>();
        ASSERT_FALSE(items.isEmpty());
        QTest::mouseClick(items.first(), Qt::LeftButton); // "Empresa"
        type(QStringLiteral("DBECodCont"), QStringLiteral("10"));
        type(QStringLiteral("DBECamRela"), QStringLiteral("2"));
        type(QStringLiteral("DBEdtCodEnti"), QStringLiteral("1")); // a bank of company 1
        type(QStringLiteral("DBEdit6"), account);
        auto* accountType = child<QComboBox>(QStringLiteral("DBLookupComboBox1"));
        ASSERT_NE(accountType, nullptr);
        accountType->setFocus();
        QTest::keyClick(accountType, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(CompanyChange, aTypedRecordIsWrittenIntoTheCompanyItWasStartedIn)
{
    ASSERT_TRUE(load());
    showEditPanel();
    const int rows1 = rowsShown();
    // Company 2 is counted while no record is in edit, then company 1 is chosen again because both
    // cases start there.
    chooseCompany(2);
    const int rows2 = rowsShown();
    chooseCompany(1);

    struct Case {
        const char* what;
        bool inserting;
    };
    for (const Case c : {Case{"insert", true}, Case{"edit", false}}) {
        SCOPED_TRACE(c.what);
        const QString account = QStringLiteral("777-%1").arg(QLatin1String(c.what));
        if (c.inserting) {
            typeNewRecord(account);
        } else {
            click(QStringLiteral("nbEdit"));
            type(QStringLiteral("DBEdit6"), account);
        }
        // Emptied first, so the exact comparison below sees this switch's question alone and a
        // second box would fail it.
        boxes.clear();
        boxes.answer(QStringLiteral("Sí"));
        chooseCompany(2);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("¿Guardar los cambios del registro?")});
        EXPECT_EQ(companyShown(), 2);
        EXPECT_EQ(rowsShown(), rows2) << "nothing of company 1 in company 2";
        EXPECT_FALSE(anyRowHolds(account));

        chooseCompany(1);
        EXPECT_TRUE(anyRowHolds(account)) << "posted for company 1";
    }
    // Two cases but one more row: the insert adds a record, while the edit only gives an existing
    // one a new account.
    EXPECT_EQ(rowsShown(), rows1 + 1);
}

TEST_P(CompanyChange, aRefusedPostKeepsTheRecordAndTheCompany)
{
    ASSERT_TRUE(load());
    showEditPanel();
    const int rows1 = rowsShown();
    // Taken before the insert begins, so the list holds stored rows only.
    const QStringList company1 = gridTexts();
    click(QStringLiteral("nbInsert"));
    // Just this field is filled; the required ones stay empty, which is what gets the post
    // refused.
    type(QStringLiteral("DBEdit11"), QStringLiteral("Emisor pendiente"));

    // Used in order: the first answers the question about saving, the second closes the refusal.
    boxes.answer(QStringLiteral("Sí")).answer(QStringLiteral("Aceptar"));
    chooseCompany(2);
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("no puede ser nulo")))
        << boxes.texts().last().toStdString();
    EXPECT_EQ(companyShown(), 1) << "the selector goes back";
    EXPECT_EQ(text(QStringLiteral("DBEdit11")), QStringLiteral("Emisor pendiente")) << "the typed values stay";
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("nbPost"))->isEnabled()) << "still inserting";
    const QStringList shown = gridTexts();
    // Checked by containment and not equality, as the grid may also show the row being inserted.
    for (const QString& row : company1)
        EXPECT_TRUE(shown.contains(row)) << "nothing of company 2 was read: " << row.toStdString();

    // The retry, then the switch.
    click(QStringLiteral("nbCancel"));
    // Cancelling drops the unposted row, so the next switch has nothing to ask about and the box
    // count stays at 2.
    EXPECT_EQ(rowsShown(), rows1);
    chooseCompany(2);
    EXPECT_EQ(companyShown(), 2);
    EXPECT_EQ(boxes.texts().size(), 2) << "no further box";
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyChange, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
