#pragma once
// The preview's commands: each an action with a shortcut and a Spanish
// tooltip that names it, run through the application object's guard so
// that a failure becomes a message instead of an escaped exception.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QDockWidget;
class QWidget;

namespace zreport {

// "Página siguiente (AvPág)", the key named as every tooltip names it
// (controls/KeyNames.h).
QString tooltipWithShortcut(const QString& description, const QKeySequence& keys);

struct Command {
    QString name;        // object name of the action
    QString text;        // what the button shows
    QString description; // the tooltip, before the shortcut
    QKeySequence keys;
};

// Adds the action to `owner` (a tool bar shows it as a button; any widget
// makes its shortcut work while the window is active).
QAction* addCommand(QWidget* owner, const Command& command, const std::function<void()>& slot);
// Gives an existing action the shortcut and tooltip of `command`.
void describe(QAction* action, const Command& command);
// A title bar for `dock` whose close button triggers `toggle` (its view
// action, described) and shows its tooltip: Tab reaches it and the tooltip
// names the key, which the dock's own title buttons do not.
void giveTitleBar(QDockWidget* dock, QAction* toggle);

} // namespace zreport
