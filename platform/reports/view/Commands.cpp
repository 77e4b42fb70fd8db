/*
 * Builds actions that take their name, shortcut and tooltip from one Command, and dock title bars
 * that borrow theirs from an action. addCommand makes the action, lets describe fill it and wires
 * it to its function. giveTitleBar reads the object name and tooltip of its toggle, so describe
 * must have run on that toggle before.
 */
#include "reports/view/Commands.h"

#include "components/Application.h"
#include "controls/KeyNames.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace zreport {

QString tooltipWithShortcut(const QString& description, const QKeySequence& keys)
{
    return zorvik::hintWithKeys(description, {keys});
}

void describe(QAction* action, const Command& command)
{
    action->setObjectName(command.name);
    if (!command.text.isEmpty())
        action->setText(command.text);
    action->setShortcut(command.keys);
    action->setToolTip(tooltipWithShortcut(command.description, command.keys));
}

void giveTitleBar(QDockWidget* dock, QAction* toggle)
{
    auto* bar = new QWidget(dock);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(new QLabel(dock->windowTitle(), bar));
    layout->addStretch();
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("Btn") + toggle->objectName().mid(3)); // ActIndice -> BtnIndice
    close->setToolTip(toggle->toolTip());
    // The bar shows only while the dock does, so the toggle is checked then and triggering it
    // hides the dock.
    QObject::connect(close, &QToolButton::clicked, toggle, &QAction::trigger);
    close->setIcon(dock->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(close);
    dock->setTitleBarWidget(bar);
}

QAction* addCommand(QWidget* owner, const Command& command, const std::function<void()>& slot)
{
    auto* action = new QAction(owner);
    describe(action, command);
    owner->addAction(action);
    // The lambda keeps its own copy of slot, so the caller may pass a temporary; the connection
    // ends with owner.
    QObject::connect(action, &QAction::triggered, owner, [slot] { zorvik::Application::guarded(slot); });
    return action;
}

} // namespace zreport
