// The screen worked from the keyboard, as a user does: the record commands
// by their shortcuts, F4 on a code for its list, and the list searched by
// typing, moved with the arrows and accepted with Enter; the list says how
// many rows it holds and how many match.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace hostpath {
namespace {

// The whole question asked before changed values are dropped; the tests compare it exactly,
// punctuation included.
const QString kDescartar = QStringLiteral("¿Descartar los cambios del registro?");

// Sends keys to the screen the way a window system would and reads the outcome from the status
// labels. A test loads the module, gets its edit from focusOn and then uses press, which makes the
// window active before each key. state and position read labels of the loaded screen, so they are
// called only after a load that succeeded.
class Keyboard : public HostPathTest {
protected:
    // The screen on its edit panel, active, with the focus on `editName`.
    QLineEdit* focusOn(const QString& editName)
    {
        // The edits sit on the edit panel, and a hidden widget cannot take the focus.
        showEditPanel();
        activate();
        auto* e = child<QLineEdit>(editName);
        // Not an ASSERT, because those need a function returning void. The caller gets the null
        // pointer and has to assert on it.
        EXPECT_NE(e, nullptr) << editName.toStdString();
        if (e)
            e->setFocus();
        return e;
    }
    // A box that closed gives the activation back to the screen.
    void activate() const
    {
        screen()->window()->activateWindow();
        // Qt runs shortcuts only for the active window, and activation arrives later through the
        // event loop. Without this wait a key could be lost and the test fail at random.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen()->window()));
    }
    // A key on the screen, as the user presses it with the screen active.
    void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Done for each key, since the one before may have opened and closed a box that took the
        // activation.
        activate();
        QTest::keyClick(w, key, modifiers);
    }
    QString state() const { return child<QLabel>(QStringLiteral("LblStatusEstado"))->text(); }
    QString position() const { return child<QLabel>(QStringLiteral("LblStatusRegistro"))->text(); }
};

// Goes through the shortcuts in the order a user could press them, each part starting from where
// the last one left the record: first the keys that start and cancel an edit, then moving,
// posting, deleting and filtering.
TEST_P(Keyboard, eachShortcutRunsItsRecordCommand)
{
    ASSERT_TRUE(load());
    QLineEdit* edit = focusOn(QStringLiteral("DBEdit8"));
    ASSERT_NE(edit, nullptr);
    const QString last = position();

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString state;
    };
    // Esc right after starting asks nothing: no value changed.
    const QList<Step> steps{
        {Qt::Key_N, Qt::ControlModifier, QStringLiteral("Adicionando")},
        {Qt::Key_Escape, {}, QStringLiteral("Consulta")},
        {Qt::Key_Insert, Qt::ControlModifier, QStringLiteral("Adicionando")},
        {Qt::Key_Escape, {}, QStringLiteral("Consulta")},
        {Qt::Key_F2, {}, QStringLiteral("Modificando")},
        {Qt::Key_Escape, {}, QStringLiteral("Consulta")},
    };
    // An insert takes the focus to the header type: each key goes where the focus is.
    for (const Step& s : steps) {
        // Asks for the focus at each step instead of using `edit`, which no longer has it after
        // the first insert.
        press(QApplication::focusWidget(), s.key, s.modifiers);
        EXPECT_EQ(state(), s.state) << QKeySequence(s.key | s.modifiers).toString().toStdString();
    }
    // Three edits were started and cancelled without a change, so no question may have come up. It
    // also means that the first text read further down belongs to the deletion.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    // Brings the focus back from wherever the last cancel left it.
    QTest::mouseClick(edit, Qt::LeftButton);

    // Goes to the last record first and then back to the first, so both keys have to move
    // something.
    press(edit, Qt::Key_PageDown, Qt::ControlModifier);
    const QString atEnd = position();
    press(edit, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(position().startsWith(QStringLiteral("Registro 1 de "))) << position().toStdString();
    // Guards against a company with one record, where both ends would look the same.
    EXPECT_NE(atEnd, position());
    // The last word is the total: "Registro 1 de 12" gives "12", and the label at the end must
    // then have been "Registro 12 de 12". arg() fills both places of %1.
    const QString total = position().section(QLatin1Char(' '), -1);
    EXPECT_EQ(atEnd, QStringLiteral("Registro %1 de %1").arg(total));

    // Ctrl+Enter posts what was typed.
    press(edit, Qt::Key_F2);
    // Selects the old text so that the typed one replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("26-09"));
    press(edit, Qt::Key_Return, Qt::ControlModifier);
    // Back in "Consulta" means that the record was posted and not just left with its text.
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_EQ(edit->text(), QStringLiteral("26-09"));

    // Ctrl+Del asks the navigator's question; "No" keeps the record.
    boxes.answer(QStringLiteral("No"));
    press(edit, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("¿Eliminar el registro Seccional 01 · Contabilización 30 · "
                                                     "Centro de Costos 100 · Cuenta 0570-0012-3456?"));
    // Same position and same total as before the question, so no record went.
    EXPECT_EQ(position(), QStringLiteral("Registro 1 de ") + total);

    // Ctrl+F opens the filter by example.
    bool filterShown = false;
    // The handler only notes that the form came up; no criteria are entered.
    boxes.inDialog(QStringLiteral("FrmQbe"), [&](QWidget*) { filterShown = true; });
    press(edit, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(filterShown);
    EXPECT_TRUE(boxes.unplanned().isEmpty()) << boxes.unplanned().join(QLatin1Char('\n')).toStdString();
}

// The same key is pressed twice on one changed edit, answered first with "No" and then with "Sí",
// so the second answer also proves that the first left the edit alive.
TEST_P(Keyboard, escapeAsksOnlyWhenAValueChangedAndNoKeepsTheEdit)
{
    ASSERT_TRUE(load());
    QLineEdit* edit = focusOn(QStringLiteral("DBEdit8"));
    ASSERT_NE(edit, nullptr);
    // Kept to check both outcomes: with the typed text after it while editing, alone once
    // cancelled.
    const QString before = edit->text();
    press(edit, Qt::Key_F2);
    QTest::keyClicks(edit, QStringLiteral(" nuevo"));

    // The answer is set before the key because the box is open while press is still running.
    boxes.answer(QStringLiteral("No"));
    press(edit, Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList{kDescartar});
    EXPECT_EQ(boxes.titles().value(0), QStringLiteral("Confirmación"));
    // Both are checked: the record could stay in edit and still lose what was typed.
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(edit->text(), before + QStringLiteral(" nuevo"));

    boxes.answer(QStringLiteral("Sí"));
    press(edit, Qt::Key_Escape);
    // boxes keeps the texts of the whole test, so the second question makes two.
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_EQ(edit->text(), before);
}

// Esc has two things to close here, the cell's editor and the record's edit, and each press may
// close only the inner one. The cell is given a text that differs from the stored one, so a value
// leaking into the record would show in the grid or bring up the question.
TEST_P(Keyboard, escapeInAGridCellClosesTheCellBeforeTheRecord)
{
    ASSERT_TRUE(load());
    auto* grid = child<QAbstractItemView>(QStringLiteral("DBGFrm"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    activate();
    int column = -1;
    // Searches by the heading, so the test does not depend on the order of the columns; the loop
    // stops at the first match and -1 means none.
    for (int c = 0; c < grid->model()->columnCount() && column < 0; ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Cargo Ordenador"))
            column = c;
    ASSERT_GE(column, 0);
    const QModelIndex cell = grid->model()->index(0, column);
    const QString before = cell.data().toString();
    grid->setFocus();
    grid->setCurrentIndex(cell);

    press(grid, Qt::Key_F2); // the record's edit, from the grid too
    ASSERT_EQ(state(), QStringLiteral("Modificando"));
    press(grid, Qt::Key_T); // typing opens the cell
    // The editor exists only once typing has opened the cell, so it cannot be looked up earlier.
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("esorero"));
    // The "t" that opened the cell has to be its first letter: "t" and "esorero" make "tesorero".
    ASSERT_EQ(editor->text(), QStringLiteral("tesorero"));

    // The first Esc leaves the cell and drops what it held; the record stays in edit.
    press(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    // The index is asked for again because a plain QModelIndex is not meant to be kept while the
    // model may change.
    EXPECT_EQ(grid->model()->index(0, column).data().toString(), before);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    // The next one cancels the record's edit: nothing changed, nothing asked.
    press(grid, Qt::Key_Escape);
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

// Compares what the screen tells the user about its keys with fixed Spanish texts, in three
// places: the tips of the widgets, the items of the record menu and the tips of the history
// actions. A key that is changed or added has to be changed here as well.
TEST_P(Keyboard, hintsAndTheMenuNameTheKeys)
{
    ASSERT_TRUE(load());
    struct Hint {
        const char* widget;
        const char* keys;
    };
    // The insert button names Ctrl+N and the menu item Ctrl+Insert; both keys run the command, as
    // the first test shows.
    const QList<Hint> hints{
        {"nbInsert", "Ctrl+N"},    {"nbEdit", "F2"},
        {"nbPost", "Ctrl+Intro"},  {"nbCancel", "Esc"},
        {"nbDelete", "Ctrl+Supr"}, {"nbFirst", "Ctrl+RePág"},
        {"nbLast", "Ctrl+AvPág"},  {"DBQbe1", "Ctrl+F"},
        {"ZPFCodCont", "F4"},      {"ZPFieldCodPila", "Alt+Abajo"},
    };
    for (const Hint& h : hints) {
        auto* w = child<QWidget>(QString::fromLatin1(h.widget));
        ASSERT_NE(w, nullptr) << h.widget;
        // Read as UTF-8 because names such as "RePág" hold accents; a Latin-1 reading would never
        // match them.
        EXPECT_TRUE(w->toolTip().contains(QString::fromUtf8(h.keys))) << h.widget << ": " << w->toolTip().toStdString();
    }
    auto* menu = child<QMenu>(QStringLiteral("MRegistro"));
    ASSERT_NE(menu, nullptr);
    // A menu shows what follows the tab as the item's keys.
    QStringList shown;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) {
            shown << a->text();
            // The text after the tab is only shown; this makes sure that a real shortcut stands
            // behind each item.
            EXPECT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
        }
    // Compares the entire list, so the order of the items and their "&" letters count too.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Insertar\tCtrl+Insert"), QStringLiteral("Editar\tF2"),
                                  QStringLiteral("Grabar\tCtrl+Intro"), QStringLiteral("Cancelar\tEsc"),
                                  QStringLiteral("Eliminar\tCtrl+Supr"), QStringLiteral("&Filtrar...\tCtrl+F"),
                                  QStringLiteral("&Buscar código...\tF4"), QStringLiteral("Primero\tCtrl+RePág"),
                                  QStringLiteral("Último\tCtrl+AvPág"), QStringLiteral("&Historial...\tCtrl+H"),
                                  QStringLiteral("Historial de la &empresa...\tCtrl+Mayús+H")}));
    // The history's items name their keys in their tips too.
    for (const Hint& h : {Hint{"actHistorial", "Ctrl+H"}, Hint{"actHistorialEmpresa", "Ctrl+Mayús+H"}}) {
        const auto* a = screen()->findChild<QAction*>(QLatin1String(h.widget));
        ASSERT_NE(a, nullptr) << h.widget;
        EXPECT_TRUE(a->toolTip().contains(QString::fromUtf8(h.keys))) << a->toolTip().toStdString();
    }
}

// Follows one code from the key to the edit: F4 opens the list, typing finds a row, an arrow moves
// on and Enter brings the code of that row back. The handler notes what it sees at each stage and
// the checks come after the list has closed.
TEST_P(Keyboard, f4OnTheCodeOpensItsListWhereTypingSearchesAndEnterAccepts)
{
    ASSERT_TRUE(load());
    QLineEdit* code = focusOn(QStringLiteral("DBECodCont"));
    ASSERT_NE(code, nullptr);
    press(code, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(code, Qt::LeftButton); // from the header type, back to the code
    ASSERT_EQ(state(), QStringLiteral("Adicionando"));

    QString opened, afterTyping, searched, chosen;
    // -1 stays if the handler never ran or found no row, so the checks below fail instead of
    // passing by chance.
    int rowFound = -1, rowAfterDown = -1;
    boxes.inDialog(QStringLiteral("Captura"), [&](QWidget* dialog) {
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("LblRegistros"));
        auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("edtBusqueda"));
        auto* column = dialog->findChild<QComboBox*>(QStringLiteral("CmbCampos"));
        // Ends the handler before a null pointer is used; the texts then stay empty and the test
        // fails after the key.
        ASSERT_TRUE(count && grid && search && column);
        opened = count->text();
        EXPECT_EQ(dialog->focusWidget(), search) << "typing goes to the search at once";
        column->setCurrentIndex(1); // the name
        // Typed on the grid though read from the search edit below: letters are passed on to the
        // search even when the grid gets the keys.
        QTest::keyClicks(grid, QStringLiteral("aportes"));
        afterTyping = search->text();
        searched = count->text();
        rowFound = grid->currentIndex().row();
        // The reverse case: the arrow goes to the search edit and has to move the grid's row.
        QTest::keyClick(search, Qt::Key_Down);
        rowAfterDown = grid->currentIndex().row();
        // Column 0 holds the code that Enter must hand back. Read before Enter, as the list closes
        // with it.
        chosen = grid->model()->index(rowAfterDown, 0).data().toString().trimmed();
        QTest::keyClick(search, Qt::Key_Return);
    });
    press(code, Qt::Key_F4);
    EXPECT_EQ(opened, QStringLiteral("6 registros"));
    EXPECT_EQ(afterTyping, QStringLiteral("aportes"));
    // A search marks its matches and leaves the six rows in the list; compare the query by
    // example, which cuts the list down.
    EXPECT_EQ(searched, QStringLiteral("6 registros · 2 coinciden con la búsqueda"));
    // Needed beside the next check: with no row found, -1 and 0 would satisfy that one alone.
    EXPECT_GE(rowFound, 0);
    EXPECT_EQ(rowAfterDown, rowFound + 1);
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(code->text(), chosen);
    EXPECT_TRUE(boxes.unplanned().isEmpty()) << boxes.unplanned().join(QLatin1Char('\n')).toStdString();
    // The accepted code is a changed value of the new record, so cancelling must ask, even though
    // nobody typed it.
    boxes.answer(QStringLiteral("Sí"));
    press(code, Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList{kDescartar});
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
}

// Here the value is set in its own edit and searched with the button, where the test before
// searched while typing. One match also checks the singular, "coincide" against "coinciden".
TEST_P(Keyboard, theListCountsWhatASearchByValueMatches)
{
    ASSERT_TRUE(load());
    QLineEdit* code = focusOn(QStringLiteral("DBECodCont"));
    ASSERT_NE(code, nullptr);
    press(code, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(code, Qt::LeftButton); // from the header type, back to the code

    QString byValue;
    boxes.inDialog(QStringLiteral("Captura"), [&](QWidget* dialog) {
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("LblRegistros"));
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("edtValor"));
        ASSERT_TRUE(count && value);
        value->setText(QStringLiteral("20"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        byValue = count->text();
        // Leaves the list without choosing; press below returns only once it is closed.
        dialog->close();
    });
    // Alt+Down does what F4 does.
    press(code, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(byValue, QStringLiteral("6 registros · 1 coincide con la búsqueda"));
    EXPECT_TRUE(boxes.unplanned().isEmpty()) << boxes.unplanned().join(QLatin1Char('\n')).toStdString();
}

// Two dialogs are involved, one opened from the other. Their handlers are tied to the dialogs'
// names, so the one for the criteria form can be planned second and still run in the middle of the
// first.
TEST_P(Keyboard, theListCountsWhatAQueryByExampleMatches)
{
    ASSERT_TRUE(load());
    QLineEdit* code = focusOn(QStringLiteral("DBECodCont"));
    ASSERT_NE(code, nullptr);
    press(code, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(code, Qt::LeftButton); // from the header type, back to the code

    QString opened, queried, rowsAfterQuery;
    boxes.inDialog(QStringLiteral("Captura"), [&](QWidget* dialog) {
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("LblRegistros"));
        auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        auto* query = dialog->findChild<QAbstractButton*>(QStringLiteral("ZSDBQbe1"));
        ASSERT_TRUE(count && grid && query);
        opened = count->text();
        // Returns only when the criteria form has been accepted, so the lines after it see the
        // list already queried.
        QTest::mouseClick(query, Qt::LeftButton); // the criteria form is answered below
        queried = count->text();
        // Kept as text like the others: empty means that the handler did not get here, which
        // differs from "0" rows.
        rowsAfterQuery = QString::number(grid->model()->rowCount());
        dialog->close();
    });
    // The names that begin with "aportes", as the user types them.
    boxes.inDialog(QStringLiteral("FrmQbe"), [](QWidget* form) {
        QList<QLineEdit*> values;
        // Only the edits for values carry this prefix; the form's other edits are passed over.
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QStringLiteral("edtValor_")))
                values << e;
        ASSERT_GE(values.size(), 2);
        // The second value belongs to the name, the same column that index 1 picks in the list's
        // search.
        values[1]->setText(QStringLiteral("aportes"));
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    });
    press(code, Qt::Key_F4);
    EXPECT_EQ(opened, QStringLiteral("6 registros"));
    // Gives the matches first and the full count after, since only the two matching rows are left
    // in the grid.
    EXPECT_EQ(queried, QStringLiteral("2 de 6 registros coinciden con la consulta"));
    EXPECT_EQ(rowsAfterQuery, QStringLiteral("2"));
    EXPECT_TRUE(boxes.unplanned().isEmpty()) << boxes.unplanned().join(QLatin1Char('\n')).toStdString();
}

// The seven tests run once per backend, and their expected texts and counts are the same on both,
// so the two databases must start with equal demo data.
INSTANTIATE_TEST_SUITE_P(Backends, Keyboard, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
