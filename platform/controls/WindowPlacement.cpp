#include "controls/WindowPlacement.h"

#include "components/Application.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace zorvik::placement {

namespace {

// The window manager's frame is known only once a window is shown; until
// then room is left for a usual title bar and border.
constexpr int kTitleGuess = 32;
constexpr int kBorderGuess = 4;

QString settingsKey(const QString& name)
{
    // A user's code may hold the settings' own separators.
    const QString user = Application::instance().userCode();
    return QStringLiteral("Ventanas/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(user.isEmpty() ? QStringLiteral("-") : user)), name);
}

QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvik"), QStringLiteral("CNmECoPR"));
}

QRect availableFor(const QWidget& window)
{
    const QWidget* near = window.parentWidget() ? window.parentWidget()->window() : &window;
    QScreen* screen = near->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The area the client part of a window may take: the available area less
// the frame around it.
QRect clientArea(const QWidget& window, const QRect& available)
{
    QMargins frame(kBorderGuess, kTitleGuess, kBorderGuess, kBorderGuess);
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    if (window.isVisible() && outer != inner)
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    return available.marginsRemoved(frame);
}

// Keeps the window's place whenever it is hidden (closed, or a dialog
// answered), as a child of the window.
class Keeper final : public QObject {
public:
    Keeper(QWidget& window, QString key)
        : QObject(&window),
          key_(std::move(key))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            const auto& window = static_cast<const QWidget&>(*watched);
            QSettings settings = userSettings();
            settings.setValue(key_ + QStringLiteral("/geometria"), window.normalGeometry());
            settings.setValue(key_ + QStringLiteral("/maximizada"), window.isMaximized());
        }
        return false;
    }

private:
    QString key_;
};

} // namespace

QRect fitted(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    QRect r(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() - r.height() + 1));
    return r;
}

void keep(QWidget& window, const QString& name, QSize preferred)
{
    const QString key = settingsKey(name);
    const QRect available = availableFor(window);
    const QRect area = clientArea(window, available);
    const bool fixed = window.minimumSize() == window.maximumSize();
    if (fixed)
        preferred = window.size();

    QSettings settings = userSettings();
    QRect wanted = settings.value(key + QStringLiteral("/geometria")).toRect();
    if (!wanted.isValid()) {
        wanted = QRect(QPoint(), preferred.boundedTo(area.size()));
        wanted.moveCenter(area.center());
    }
    if (fixed)
        wanted.setSize(window.size());
    wanted = fitted(wanted, area);
    window.setGeometry(wanted);
    if (!fixed && settings.value(key + QStringLiteral("/maximizada")).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    new Keeper(window, key); // owned by the window
}

} // namespace zorvik::placement
