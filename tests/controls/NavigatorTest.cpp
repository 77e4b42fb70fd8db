/*
 * Drives a navigator bar with mouse clicks over a small three-record dataset and checks both
 * sides: which buttons the dataset's state enables, and what the clicks do to the dataset. Each
 * test, or each case of a table, builds its own NavOn, so edits and deletions don't carry over.
 * Questions and errors are caught by a MessageCapture, which has to exist before the click that
 * raises them and which also supplies the answer to a confirmation. The last test covers tooltips,
 * button visibility and the flat look.
 */
#include "controls/ZNavegador.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/support/MessageCapture.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;
using B = ZNavegador::Button;

namespace {

// The records are declared before the navigator, so they are destroyed after it and the navigator
// doesn't outlive the data source it was given.
struct NavOn {
    Records rec;
    ZNavegador nav{nullptr, QStringLiteral("ZNvgdrFrm")};
    NavOn()
    {
        nav.setDataSource(rec.src.get());
        // Shown at once because isVisible() on a child button is false while its window is hidden,
        // and the visibility test relies on it.
        nav.show();
    }
    // Finds a button by object name. An unknown name gives null, which the callers here
    // dereference without checking.
    QToolButton* button(const char* name) { return nav.findChild<QToolButton*>(QString::fromLatin1(name)); }
    // Writes the bar's state as text, so that a failure shows the whole bar at once. On a middle
    // record it gives "FPNLIDE..R": Post and Cancel are off and the rest are on.
    QString enabled()
    {
        // One letter per button, in order; '.' for a disabled one.
        const char letters[] = "FPNLIDEOCR";
        QString out;
        for (int i = 0; i < ZNavegador::kButtonCount; ++i)
            out += nav.button(B(i))->isEnabled() ? QLatin1Char(letters[i]) : QLatin1Char('.');
        return out;
    }
};

} // namespace

TEST(ZNavegador, enabledButtonsFollowTheDatasetState)
{
    struct Case {
        const char* situation;
        std::function<void(DataSet&)> arrange;
        const char* enabled; // First Prior Next Last Insert Delete Edit pOst Cancel Refresh
    };
    // Browsing and editing swap three buttons: Edit goes off while Post and Cancel come on, and
    // Refresh is off until the change ends. Appending also turns Next and Last off, as the new
    // record stands at the end. An empty dataset still allows Insert and Refresh, a closed one
    // nothing.
    const Case cases[] = {
        {"closed", [](DataSet& d) { d.close(); }, ".........."},
        {"first record", [](DataSet& d) { d.first(); }, "..NLIDE..R"},
        {"middle record", [](DataSet& d) { d.moveTo(1); }, "FPNLIDE..R"},
        {"last record", [](DataSet& d) { d.last(); }, "FP..IDE..R"},
        {"editing",
         [](DataSet& d) {
             d.moveTo(1);
             d.edit();
         },
         "FPNLID.OC."},
        {"appending", [](DataSet& d) { d.append(); }, "FP..ID.OC."},
        {"empty",
         [](DataSet& d) {
             while (!d.isEmpty())
                 d.remove();
         },
         "....I....R"},
    };
    for (const Case& c : cases) {
        NavOn t;
        c.arrange(*t.rec.ds);
        EXPECT_EQ(t.enabled(), QString::fromLatin1(c.enabled)) << c.situation;
    }
}

TEST(ZNavegador, buttonsDriveTheDataset)
{
    NavOn t;
    QTest::mouseClick(t.button("nbLast"), Qt::LeftButton);
    // Rows count from zero, so the last of three records is row 2 and Prior leads to row 1, the
    // record named "Dos".
    EXPECT_EQ(t.rec.ds->currentRow(), 2);
    QTest::mouseClick(t.button("nbPrior"), Qt::LeftButton);
    EXPECT_EQ(t.rec.ds->currentRow(), 1);
    QTest::mouseClick(t.button("nbEdit"), Qt::LeftButton);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    t.rec.field("NOMBRE").setValue(QStringLiteral("Cambiado"));
    QTest::mouseClick(t.button("nbCancel"), Qt::LeftButton);
    // Cancel has put back the stored value in place of "Cambiado".
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Dos"));
    QTest::mouseClick(t.button("nbInsert"), Qt::LeftButton);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Insert);
    t.rec.field("NOMBRE").setValue(QStringLiteral("Nuevo"));
    QTest::mouseClick(t.button("nbPost"), Qt::LeftButton);
    // Three records plus the posted one, which is still the current record.
    EXPECT_EQ(t.rec.ds->recordCount(), 4);
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Nuevo"));
}

TEST(ZNavegador, deleteAsksFirstNamingTheRecordAndARefusalKeepsTheRecord)
{
    // The answer given to the question, whether DescribeRecord is set at all, what it returns, and
    // the question expected.
    struct Case {
        bool answer;
        bool describes;
        QString description;
        QString question;
    };
    // A description of blanks counts as none: " " gives the plain question, not one with a gap
    // before the question mark.
    const Case cases[] = {
        {false, false, {}, QStringLiteral("¿Eliminar el registro?")},
        {true, false, {}, QStringLiteral("¿Eliminar el registro?")},
        {false, true, QStringLiteral(" "), QStringLiteral("¿Eliminar el registro?")},
        {false, true, QStringLiteral("Código AHR · Número 1"),
         QStringLiteral("¿Eliminar el registro Código AHR · Número 1?")},
        {true, true, QStringLiteral("Código AHR · Número 1"),
         QStringLiteral("¿Eliminar el registro Código AHR · Número 1?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString() + (c.answer ? " Sí" : " No"));
        MessageCapture messages(c.answer);
        NavOn t;
        if (c.describes)
            t.nav.DescribeRecord = [&c] { return c.description; };
        QTest::mouseClick(t.button("nbDelete"), Qt::LeftButton);
        // Must hold before the message is indexed below. It also shows that a single question was
        // asked.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].kind, MessageKind::Confirmation);
        EXPECT_EQ(messages.texts()[0], c.question);
        // The first record, "Uno", is current when the click comes. A yes leaves two records with
        // "Dos" moving up as current; a no leaves all three and "Uno".
        EXPECT_EQ(t.rec.ds->recordCount(), c.answer ? 2 : 3);
        EXPECT_EQ(t.rec.field("NOMBRE").asString(), c.answer ? QStringLiteral("Dos") : QStringLiteral("Uno"));
    }
}

TEST(ZNavegador, aRefusedPostIsShownAndTheRecordStaysInEdit)
{
    MessageCapture messages;
    NavOn t;
    // Throwing from BeforePost vetoes the post. The navigator has to catch the error and show its
    // text, since the click itself returns normally.
    t.rec.ds->BeforePost = [](DataSet&) { throw UserError(QStringLiteral("Falta el código.")); };
    t.rec.ds->edit();
    QTest::mouseClick(t.button("nbPost"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Falta el código.")});
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    // Post stays enabled, so the user can correct the record and try again.
    EXPECT_TRUE(t.button("nbPost")->isEnabled());
}

TEST(ZNavegador, visibleButtonsFlatAndHints)
{
    NavOn t;
    EXPECT_EQ(t.button("nbFirst")->toolTip(), QStringLiteral("Primero (Ctrl+RePág)"));
    EXPECT_EQ(t.button("nbNext")->toolTip(), QStringLiteral("Siguiente"));
    EXPECT_EQ(t.button("nbInsert")->toolTip(), QStringLiteral("Insertar (Ctrl+Insert, Ctrl+N)"));
    // The list may be shorter than the bar. The new text replaces the hint while the keys are
    // still added after it.
    t.nav.setHints({QStringLiteral("Ir al primero")});
    EXPECT_EQ(t.button("nbFirst")->toolTip(), QStringLiteral("Ir al primero (Ctrl+RePág)"));
    // Without hints only the buttons with keys keep a tooltip: their keys.
    t.nav.setHints({});
    for (int i = 0; i < ZNavegador::kButtonCount; ++i)
        EXPECT_EQ(t.nav.button(B(i))->toolTip().isEmpty(), ZNavegador::shortcuts(B(i)).isEmpty()) << i;
    // nbMoves keeps the first four buttons, First to Last, which is why the loop compares the
    // index with 4.
    t.nav.setVisibleButtons(ZNavegador::nbMoves);
    for (int i = 0; i < ZNavegador::kButtonCount; ++i)
        EXPECT_EQ(t.nav.button(B(i))->isVisible(), i < 4) << i;
    t.nav.setFlat(false);
    EXPECT_FALSE(t.button("nbNext")->autoRaise());
}
