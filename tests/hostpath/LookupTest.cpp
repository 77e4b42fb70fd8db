// A code picked from the lookup dialog, as the user picks it: the button,
// a row of the list, "Aceptar"; the record and the names beside it follow.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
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

INSTANTIATE_TEST_SUITE_P(Backends, Lookup, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
