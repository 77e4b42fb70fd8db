/*
 * Creates and labels actions so that their shortcuts appear in Spanish in the tooltips. addCommand
 * builds an action, describe fills it in, and giveTitleBar reuses a described action for a dock's
 * close button.
 */
#include "reports/view/Commands.h"

#include "components/Application.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace zreport {

QString spanishShortcut(const QKeySequence& keys)
{
    static const std::pair<const char*, const char*> kNames[] = {
        {"Shift", "Mayús"}, {"PgUp", "RePág"}, {"PgDown", "AvPág"}, {"Home", "Inicio"},
        {"End", "Fin"},     {"Del", "Supr"},   {"Ins", "Insert"},   {"Return", "Intro"},
    };
    // PortableText gives English key names whatever the system language, which the table depends
    // on. Names it lacks pass unchanged: "Ctrl+Shift+F3" becomes "Ctrl+Mayús+F3".
    QStringList parts = keys.toString(QKeySequence::PortableText).split(QLatin1Char('+'));
    // "Ctrl++" splits into "Ctrl", "", "": the key itself is the plus sign.
    if (parts.size() > 1 && parts.back().isEmpty()) {
        // One empty part goes and the other becomes the plus sign, giving "Ctrl" and "+". A lone
        // "+" works too: its two empty parts become one.
        parts.removeLast();
        parts.back() = QStringLiteral("+");
    }
    for (QString& p : parts)
        for (const auto& [english, spanish] : kNames)
            if (p == QLatin1String(english))
                p = QString::fromUtf8(spanish);
    return parts.join(QLatin1Char('+'));
}

QString tooltipWithShortcut(const QString& description, const QKeySequence& keys)
{
    return keys.isEmpty() ? description : QStringLiteral("%1 (%2)").arg(description, spanishShortcut(keys));
}

void describe(QAction* action, const Command& command)
{
    action->setObjectName(command.name);
    // An empty text keeps the label the action already has; the shortcut and tooltip are replaced
    // regardless.
    if (!command.text.isEmpty())
        action->setText(command.text);
    action->setShortcut(command.keys);
    action->setToolTip(tooltipWithShortcut(command.description, command.keys));
}

// Call this after describe(toggle) and after the dock has its title: object name, tooltip and
// title are copied once and do not follow later changes.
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
    // The slot is copied into the connection, so the caller's function object need not outlive
    // this call.
    QObject::connect(action, &QAction::triggered, owner, [slot] { zorvik::Application::guarded(slot); });
    return action;
}

} // namespace zreport
