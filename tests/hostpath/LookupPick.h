#pragma once
// The user's steps in the lookup dialog, planned before the button that
// opens it is clicked: the row whose first cell reads `value` is clicked
// and "Aceptar" pressed. `found` tells afterwards whether it was listed.
// And whether a row of the screen's grid shows a value in one of its cells.
#include "tests/hostpath/ModalAnswers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QStringList>
#include <QTest>

namespace hostpath {

inline void planLookupPick(ModalAnswers& boxes, const QString& value, bool& found)
{
    found = false;
    boxes.inDialog(QStringLiteral("Captura"), [&found, value](QWidget* dialog) {
        auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        if (!grid)
            return;
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount() && !found; ++r) {
            const QModelIndex i = m->index(r, 0);
            if (i.data().toString().trimmed() == value) {
                found = true;
                grid->scrollTo(i);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
            }
        }
        if (auto* accept = dialog->findChild<QAbstractButton*>(QStringLiteral("BitBtnAceptar")))
            QTest::mouseClick(accept, Qt::LeftButton);
    });
}

// `rows` as HostPathTest::gridTexts() gives them.
inline bool anyRowShows(const QStringList& rows, const QString& value)
{
    for (const QString& row : rows)
        if (row.split(QLatin1Char('|')).contains(value))
            return true;
    return false;
}

} // namespace hostpath
