// The focus where a user who types records expects it: an insert starts on
// the header type and Tab goes through the boxes he can type into, in the
// screen's order; a refused post or code puts him where he corrects it.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace hostpath {
namespace {

// Fixture for driving the screen with real key events and asking which data control holds the
// focus. The tests load the screen and activate its window first, because Qt reports no focus
// widget while none of the application's windows is active. They then move the focus away from the
// expected place, act, and read it back through focused(), or compare the widget itself where the
// exact one matters.
class EntryFocus : public HostPathTest {
protected:
    // Called again after a message box has closed and before the focus is read. A failed ASSERT
    // here leaves only this helper, so the test itself goes on.
    void activate() const
    {
        screen()->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen()->window()));
    }
    // The data control that has the focus: the edit itself, or the group a
    // radio button belongs to.
    static QString focused()
    {
        // An undeclared property gives an invalid QVariant, so the walk climbs past inner widgets:
        // with a radio button of DBRdgTipEcpr focused it returns "DBRdgTipEcpr".
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->property("DataField").isValid())
                return w->objectName();
        // The parentheses keep this from matching a bare control name, and a failed comparison
        // still shows where the focus went.
        return QApplication::focusWidget() ? QStringLiteral("(%1)").arg(QApplication::focusWidget()->objectName())
                                           : QStringLiteral("(nada)");
    }
    void tab() const
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_P(EntryFocus, anInsertStartsOnTheHeaderTypeAndTabSkipsWhatCannotBeTyped)
{
    ASSERT_TRUE(load());
    showEditPanel();
    activate();
    struct Case {
        const char* what;
        bool byKey;
    };
    // Both ways of inserting must end alike; each pass cancels its record so the next starts
    // without one.
    for (const Case c : {Case{"button", false}, Case{"Ctrl+N", true}}) {
        SCOPED_TRACE(c.what);
        child(QStringLiteral("DBEdit8"))->setFocus(); // wherever the user was
        if (c.byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        else
            click(QStringLiteral("nbInsert"));
        QApplication::processEvents();
        ASSERT_TRUE(child<QAbstractButton>(QStringLiteral("nbPost"))->isEnabled()) << "inserting";
        EXPECT_EQ(focused(), QStringLiteral("DBRdgTipEcpr"));
        const QList<QRadioButton*> items = child(QStringLiteral("DBRdgTipEcpr"))->findChildren<QRadioButton*>();
        ASSERT_FALSE(items.isEmpty());
        // focused() tells only the group, so the button inside it is compared directly.
        EXPECT_EQ(QApplication::focusWidget(), items.first()) << "\"Empresa\": the new record has no type yet";

        QStringList visited;
        // One Tab for each name expected below. The group counts as a single stop, and an extra
        // stop at a disabled or read-only box would shift the list.
        for (int i = 0; i < 13; ++i) {
            tab();
            visited << focused();
        }
        EXPECT_EQ(
            visited,
            (QStringList{QStringLiteral("DBEdtCodSecc"), QStringLiteral("DBECamRela"), QStringLiteral("DBEdtCodEnti"),
                         QStringLiteral("DBEdit6"), QStringLiteral("DBLookupComboBox1"), QStringLiteral("DBEdit8"),
                         QStringLiteral("DBEdtCarGord"), QStringLiteral("DBLookupComboBox2"),
                         QStringLiteral("DBEdit11"), QStringLiteral("DBEdit12"), QStringLiteral("DBLookupComboBox3"),
                         QStringLiteral("DBEdtCodPila"), QStringLiteral("DBECodCont")}));
        click(QStringLiteral("nbCancel"));
    }

    // Esc right on the header type disables it: the focus stays on the
    // screen, where the keys still work.
    click(QStringLiteral("nbInsert"));
    ASSERT_EQ(focused(), QStringLiteral("DBRdgTipEcpr"));
    // The key goes to the focused radio button itself, which the cancel then disables.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(screen()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(focused(), QStringLiteral("DBRdgTipEcpr"));
    click(QStringLiteral("nbCancel"));
}

TEST_P(EntryFocus, aRefusedPostPutsTheFocusOnTheFieldItNames)
{
    ASSERT_TRUE(load());
    showEditPanel();
    activate();
    click(QStringLiteral("nbInsert"));
    type(QStringLiteral("DBECamRela"), QStringLiteral("2"));
    type(QStringLiteral("DBEdtCodEnti"), QStringLiteral("1")); // a bank of company 1
    // Away from DBEdit6, so that finding the focus there later can only come from the refusal.
    child(QStringLiteral("DBEdit11"))->setFocus();

    // The box opens and closes inside the click, so its answer has to be waiting beforehand.
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("El campo cuenta no puede ser nulo")))
        << boxes.texts().first().toStdString();
    activate();
    EXPECT_EQ(focused(), QStringLiteral("DBEdit6"));

    // A field chosen in a group: the group.
    boxes.clear();
    // The header type was missing in the first post too, but the account was named first. With the
    // account typed and a lookup entry chosen, the next refusal reaches the type.
    type(QStringLiteral("DBEdit6"), QStringLiteral("777"));
    QTest::keyClick(child(QStringLiteral("DBLookupComboBox1")), Qt::Key_Down);
    child(QStringLiteral("DBEdit11"))->setFocus();
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("El campo tipo seccional no puede ser nulo")))
        << boxes.texts().first().toStdString();
    activate();
    EXPECT_EQ(focused(), QStringLiteral("DBRdgTipEcpr"));
    boxes.answer(QStringLiteral("Sí")); // discard the record
    click(QStringLiteral("nbCancel"));
}

TEST_P(EntryFocus, onTheGridTheInsertAndTheRefusalGoToTheGridsCell)
{
    ASSERT_TRUE(load());
    activate();
    auto* grid = child<QAbstractItemView>(QStringLiteral("DBGFrm"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    // Off the grid, so the insert has to bring the focus back to it.
    child(QStringLiteral("cmbEmpresa"))->setFocus();
    click(QStringLiteral("nbInsert"));
    EXPECT_EQ(QApplication::focusWidget(), grid);

    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    activate();
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // Columns count from 0, so 5 is the sixth. Without a current cell the column would be -1,
    // whose title is empty.
    EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(),
              grid->model()->headerData(5, Qt::Horizontal).toString())
        << "the related code's column";
    click(QStringLiteral("nbCancel"));
}

TEST_P(EntryFocus, anUnknownAccountingCodeKeepsTheFocusWithTheCodeSelected)
{
    ASSERT_TRUE(load());
    showEditPanel();
    activate();
    click(QStringLiteral("nbInsert"));
    type(QStringLiteral("DBECodCont"), QStringLiteral("10"));
    auto* code = child<QLineEdit>(QStringLiteral("DBECodCont"));
    ASSERT_NE(code, nullptr);
    // The starting point: 10 was accepted, and is what the box must return to.
    ASSERT_EQ(code->text(), QStringLiteral("10"));

    // Tab out of the box with a code that does not exist.
    code->setFocus();
    // With the 10 selected the keys replace it; otherwise they would add to it.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("99"));
    boxes.answer(QStringLiteral("Aceptar"));
    tab();
    // Comparing the whole list also proves that no other box came up, for the 10 or for the 99.
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("La  Contabilización [99] ... No Existe.")});
    activate();
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(code->text(), QStringLiteral("10")) << "the code stays";
    // Selected whole, so the next keys typed replace it.
    EXPECT_EQ(code->selectedText(), QStringLiteral("10"));
    boxes.answer(QStringLiteral("Sí")); // discard the record
    click(QStringLiteral("nbCancel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, EntryFocus, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
