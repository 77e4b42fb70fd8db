// A code picked from the lookup dialog, as the user picks it: the button,
// a row of the list, "Aceptar"; the record and the names beside it follow.
// Its search by typing selects the row that the typed text begins.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace hostpath {
namespace {

class Lookup : public HostPathTest {};

// Clicks the row whose first cell holding `code` in column `column`.
bool clickRow(QAbstractItemView* view, int column, const QString& code)
{
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, column);
        if (i.data().toString().trimmed() == code) {
            view->scrollTo(i);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
            return true;
        }
    }
    return false;
}

TEST_P(Lookup, theChosenAccountingCodeFillsTheRecordAndItsRelatedField)
{
    ASSERT_TRUE(load());
    showEditPanel();
    click(QStringLiteral("nbInsert"));

    QString title;
    bool found = false;
    boxes.inDialog(QStringLiteral("Captura"), [&](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        found = clickRow(grid, 0, QStringLiteral("30"));
        auto* accept = dialog->findChild<QAbstractButton*>(QStringLiteral("BitBtnAceptar"));
        ASSERT_NE(accept, nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    click(QStringLiteral("ZPFCodCont"));
    EXPECT_TRUE(found) << "accounting code 30 is listed";
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(text(QStringLiteral("DBECodCont")), QStringLiteral("30"));
    EXPECT_EQ(text(QStringLiteral("DBEDtfNmbContab")), QStringLiteral("Gastos de Personal Administrativo"));
    ASSERT_NE(child<QLabel>(QStringLiteral("LblCamRela")), nullptr);
    EXPECT_EQ(child<QLabel>(QStringLiteral("LblCamRela"))->text(), QStringLiteral("Centro de Costos"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    click(QStringLiteral("nbCancel"));
}

// The first keys typed after the list opens, before any event ran, select
// the first row (in the list's order) whose name begins with them in any
// case, and the list counts them; so do the keys typed on, and back, once
// the events ran.
TEST_P(Lookup, theFirstKeysTypedSelectTheFirstRowWhoseNameBeginsWithThem)
{
    ASSERT_TRUE(load());
    showEditPanel();
    click(QStringLiteral("nbInsert"));

    struct Typed {
        QString text;
        int row = -1, expectedRow = -1;
        QString count, expectedCount;
    };
    QList<Typed> typed;
    boxes.inDialog(QStringLiteral("Captura"), [&](QWidget* dialog) {
        auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("edtBusqueda"));
        auto* column = dialog->findChild<QComboBox*>(QStringLiteral("CmbCampos"));
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("LblRegistros"));
        ASSERT_TRUE(grid && search && column && count);
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names.append(grid->model()->index(r, 1).data().toString());
        ASSERT_GE(names.size(), 2);
        // Two names that begin alike, the first letters of the second one up
        // to where they part, in capitals: the first ones match both rows, the
        // last one the second only.
        QString key;
        for (int i = 0; i < names.size() && key.isEmpty(); ++i) {
            for (int j = i + 1; j < names.size() && key.isEmpty(); ++j) {
                const QString first = names[i].trimmed(), second = names[j].trimmed();
                qsizetype n = 0;
                while (n < first.size() && n < second.size() && first[n].toLower() == second[n].toLower())
                    ++n;
                if (n > 0 && n < second.size())
                    key = second.left(n + 1).toUpper();
            }
        }
        ASSERT_FALSE(key.isEmpty()) << "two names begin alike";
        const auto typedNow = [&] {
            Typed t{search->text(), grid->currentIndex().row(), -1, count->text(), {}};
            int matches = 0;
            for (int r = 0; r < names.size(); ++r) {
                if (names[r].startsWith(t.text, Qt::CaseInsensitive)) {
                    if (t.expectedRow < 0)
                        t.expectedRow = r;
                    ++matches;
                }
            }
            t.expectedCount = QStringLiteral("%1 registros · %2 %3 con la búsqueda")
                                  .arg(names.size())
                                  .arg(matches)
                                  .arg(matches == 1 ? QStringLiteral("coincide") : QStringLiteral("coinciden"));
            typed.append(t);
        };
        column->setCurrentIndex(1); // the name
        for (const QChar c : key) {
            QTest::keyClicks(search, QString(c));
            typedNow();
        }
        QTest::qWait(50); // the events sort the rows
        QTest::keyClick(search, Qt::Key_Backspace);
        typedNow();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClick(search, Qt::Key_Backspace);
        typedNow();
        dialog->close();
    });
    click(QStringLiteral("ZPFCodCont"));
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_GE(typed.front().expectedRow, 0);
    for (const Typed& t : typed) {
        EXPECT_EQ(t.row, t.expectedRow) << t.text.toStdString();
        EXPECT_EQ(t.count, t.expectedCount) << t.text.toStdString();
    }
    EXPECT_TRUE(boxes.unplanned().isEmpty()) << boxes.unplanned().join(QLatin1Char('\n')).toStdString();
    click(QStringLiteral("nbCancel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Lookup, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
