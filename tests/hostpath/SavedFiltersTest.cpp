// Saved filters as the user works them: a filter by example saved under a
// name, applied again from the menu beside the filter button after the
// module is loaded anew, renamed and deleted, with the status panel saying
// which filter is shown and how many of the company's records it holds.
// Company 1 of the demo has five records, three of them savings accounts.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace hostpath {
namespace {

// These tests work the saved filters through the screen's own controls, on SQLite and on
// PostgreSQL. menuItem and savedNames read the menu without opening it, choose triggers an item of
// it, and filterStatus reads the panel that each step is checked against. Dialogs and boxes are
// answered by handlers registered before the action that opens them, so nameWillBe comes ahead of
// choose. The one test is a chain in which each step starts from the filter and records the step
// before it left.
const QString kName = QStringLiteral("Cuentas de ahorro");

class SavedFilters : public HostPathTest {
protected:
    // The menu beside the filter button as it opens; its items by text,
    // one level of sub-menu after another.
    QAction* menuItem(const QStringList& path) const
    {
        auto* button = child<QToolButton>(QStringLiteral("TBtnFiltrosGuardados"));
        if (!button || !button->menu())
            return nullptr;
        QMenu* menu = button->menu();
        // Emitting the signal runs whatever fills the menu on opening, without showing it. It is
        // sent to the top menu only, so the sub-menus must have their items by then.
        emit menu->aboutToShow();
        QAction* found = nullptr;
        for (const QString& text : path) {
            if (!menu)
                return nullptr;
            found = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == text)
                    found = a;
            if (!found)
                return nullptr;
            // For {"Renombrar", name} the first turn steps into the sub-menu and the second looks
            // for the name there. After the last text this may be null, which does no harm because
            // the loop is over; with texts left to find, the next turn returns nullptr.
            menu = found->menu();
        }
        return found;
    }

    QStringList savedNames() const
    {
        QStringList out;
        auto* button = child<QToolButton>(QStringLiteral("TBtnFiltrosGuardados"));
        QMenu* menu = button ? button->menu() : nullptr;
        if (!menu)
            return out;
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            // Names are read only down to the first separator, so the menu has to keep the saved
            // filters above it. Disabled items there are not counted as names.
            if (a->isSeparator())
                break;
            if (a->isEnabled())
                out << a->text();
        }
        return out;
    }

    void choose(const QStringList& path) const
    {
        QAction* a = menuItem(path);
        ASSERT_NE(a, nullptr) << path.join(QStringLiteral(" > ")).toStdString();
        // Triggering a disabled action does nothing, so without this check the failure would show
        // up only later, as a status that did not change.
        ASSERT_TRUE(a->isEnabled()) << path.join(QStringLiteral(" > ")).toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    // The name dialog answered with `name`.
    void nameWillBe(const QString& name)
    {
        // The handler waits for the dialog, so the name is captured by value and outlives this
        // call.
        boxes.inDialog(QStringLiteral("FrmNombreFiltro"), [name](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtNombreFiltro"));
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            for (auto* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String("Aceptar"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
    }

    QString filterStatus() const
    {
        auto* l = child<QLabel>(QStringLiteral("LblStatusFiltro"));
        // An empty status means that all records are shown, so a missing label returns a text that
        // no check expects instead of passing for that state.
        return l ? l->text() : QStringLiteral("(sin panel)");
    }

    void expectNoBoxes() const
    {
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    }

    // ZORVIK_PICTURES=<folder>: the screen, and the menu open over it.
    void keepPictures(const QString& stem) const
    {
        const QString dir = qEnvironmentVariable("ZORVIK_PICTURES");
        if (dir.isEmpty())
            return;
        screen()->grab().save(QDir(dir).filePath(stem + QStringLiteral("-pantalla.png")));
        auto* button = child<QToolButton>(QStringLiteral("TBtnFiltrosGuardados"));
        QMenu* menu = button->menu();
        // popup returns at once, whereas exec would wait for the user, so the picture can be taken
        // and the menu hidden from here.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QApplication::processEvents();
        menu->grab().save(QDir(dir).filePath(stem + QStringLiteral("-menu.png")));
        menu->hide();
    }
};

TEST_P(SavedFilters, aFilterIsSavedAppliedAfterReloadingRenamedAndDeleted)
{
    ASSERT_TRUE(load());
    ASSERT_EQ(rowsShown(), 5);
    EXPECT_EQ(filterStatus(), QString());
    EXPECT_FALSE(menuItem({QStringLiteral("Guardar filtro actual...")})->isEnabled()) << "nothing to save yet";

    // The filter by example asks for AHR, which 3 of the 5 records of company 1 hold. The handler
    // is set before the click because the dialog opens during it.
    boxes.inDialog(QStringLiteral("FrmQbe"), [](QWidget* dialog) {
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("edtValor_TIP_CUEN"));
        ASSERT_NE(value, nullptr);
        value->setText(QStringLiteral("AHR"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    });
    click(QStringLiteral("DBQbe1"));
    ASSERT_EQ(rowsShown(), 3);
    EXPECT_EQ(filterStatus(), QStringLiteral("3 de 5 registros"));

    nameWillBe(kName);
    choose({QStringLiteral("Guardar filtro actual...")});
    expectNoBoxes();
    EXPECT_EQ(filterStatus(), QStringLiteral("Filtro: %1 · 3 de 5 registros").arg(kName));
    EXPECT_EQ(savedNames(), QStringList{kName});

    // Loading again must bring back all 5 records with an empty status: the saved filter is kept
    // but not applied by itself.
    unload();
    ASSERT_TRUE(load());
    ASSERT_EQ(rowsShown(), 5);
    EXPECT_EQ(filterStatus(), QString());
    choose({kName});
    expectNoBoxes();
    EXPECT_EQ(rowsShown(), 3);
    EXPECT_EQ(filterStatus(), QStringLiteral("Filtro: %1 · 3 de 5 registros").arg(kName));
    keepPictures(QStringLiteral("filtros"));

    nameWillBe(QStringLiteral("Ahorros"));
    choose({QStringLiteral("Renombrar"), kName});
    expectNoBoxes();
    EXPECT_EQ(savedNames(), QStringList{QStringLiteral("Ahorros")});
    // Renaming the filter in use changes the name in the status at once, without applying it
    // again.
    EXPECT_EQ(filterStatus(), QStringLiteral("Filtro: Ahorros · 3 de 5 registros"));

    chooseCompany(2);
    EXPECT_EQ(filterStatus(), QString()) << "another company shows all its records";
    EXPECT_TRUE(savedNames().isEmpty()) << "the filter is company 1's";
    chooseCompany(1);

    // Changing company dropped the filter, so it is applied again to make it the current one when
    // it is deleted.
    choose({QStringLiteral("Ahorros")});
    boxes.answer(QStringLiteral("Sí"));
    choose({QStringLiteral("Borrar"), QStringLiteral("Ahorros")});
    // The confirmation is the first box of the whole test, so the count is exactly 1; from here on
    // expectNoBoxes would fail.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Ahorros")));
    EXPECT_TRUE(savedNames().isEmpty());
    EXPECT_EQ(rowsShown(), 3) << "the records shown stay";
    // Deleting takes away the name but not the selection: the 3 records stay and the status goes
    // back to its form without a name.
    EXPECT_EQ(filterStatus(), QStringLiteral("3 de 5 registros"));

    click(QStringLiteral("TBtnFiltro"));
    EXPECT_EQ(rowsShown(), 5);
    EXPECT_EQ(filterStatus(), QString());
    EXPECT_FALSE(menuItem({QStringLiteral("Guardar filtro actual...")})->isEnabled())
        << "all records: no filter to save";
}

INSTANTIATE_TEST_SUITE_P(Backends, SavedFilters, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
