/*
 * A tool bar with a search field, the caller's previous and next actions, a match count and a
 * close action. It does no searching itself: it emits textChanged as the user types, Enter
 * triggers next, and the owner reports results through showCount. Every way of closing runs
 * through close_, which hides the bar and emits closed.
 */
#include "reports/view/FindBar.h"

#include "reports/view/Commands.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace zreport {

FindBar::FindBar(QAction* previous, QAction* next, QWidget* parent)
    : QToolBar(QStringLiteral("Buscar"), parent),
      edit_(new QLineEdit(this)),
      count_(new QLabel(this))
{
    setObjectName(QStringLiteral("BarBuscar"));
    setMovable(false);
    addWidget(new QLabel(QStringLiteral(" Buscar: "), this));
    edit_->setObjectName(QStringLiteral("EdtBuscar"));
    // No clear button in the edit: Tab would not reach it; closing the bar
    // (Esc) clears the search, and the bar opens with its text selected.
    edit_->setPlaceholderText(QStringLiteral("Texto a buscar"));
    edit_->setToolTip(tooltipWithShortcut(QStringLiteral("Texto a buscar, sin distinguir mayúsculas ni tildes"),
                                          QKeySequence(Qt::CTRL | Qt::Key_F)));
    edit_->setMinimumWidth(220);
    addWidget(edit_);
    addAction(previous);
    addAction(next);
    count_->setObjectName(QStringLiteral("LblCoincidencias"));
    count_->setMinimumWidth(160);
    addWidget(count_);
    // Escape closes the bar only while the focus is in it.
    auto* close = close_ = new QAction(QStringLiteral("×"), this);
    describe(close, {QStringLiteral("ActCerrarBusqueda"), QStringLiteral("×"), QStringLiteral("Cerrar la búsqueda"),
                     QKeySequence(Qt::Key_Escape)});
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(close);
    // Has to follow the last addAction, since only buttons already on the bar are reached; it lets
    // Tab stop at them.
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a))
            w->setFocusPolicy(Qt::TabFocus);
    connect(close, &QAction::triggered, this, [this] {
        hide();
        emit closed();
    });
    edit_->installEventFilter(this); // the line edit keeps Escape to itself
    connect(edit_, &QLineEdit::textChanged, this, &FindBar::textChanged);
    connect(edit_, &QLineEdit::returnPressed, next, &QAction::trigger);
}

// Takes Escape before the line edit sees it and triggers the close action, so the key does the
// same as the button. Returning true ends the event there; other events go on to the base class.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close_->trigger();
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}

QString FindBar::text() const
{
    return edit_->text();
}

// With the old text selected, typing replaces it at once.
void FindBar::open()
{
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

// current counts from 0, and a negative value means that no match is current. showCount(2, 9)
// reads "3 de 9 coincidencias", showCount(-1, 9) "9 coincidencias". An empty search field clears
// the label whatever the numbers.
void FindBar::showCount(int current, int total)
{
    if (edit_->text().isEmpty())
        count_->clear();
    else if (total == 0)
        count_->setText(QStringLiteral("Sin coincidencias"));
    else if (current < 0)
        count_->setText(QStringLiteral("%1 coincidencias").arg(total));
    else
        count_->setText(QStringLiteral("%1 de %2 coincidencias").arg(current + 1).arg(total));
}

} // namespace zreport
