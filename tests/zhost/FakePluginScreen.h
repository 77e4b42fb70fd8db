#pragma once
// The look of the fake module's screen, shared with the tests that look for
// it in a host's window or in a picture of it.
#include <QColor>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QWidget>

namespace zhost_fake {

inline const QString kScreenName = QStringLiteral("FakeScreen");
inline constexpr QSize kScreenSize{640, 400};
inline const QColor kScreenColour{0x2a, 0x7f, 0xd4};

inline void decorateScreen(QWidget& screen)
{
    screen.setObjectName(kScreenName);
    screen.setWindowTitle(QStringLiteral("Pantalla de prueba"));
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, kScreenColour);
    screen.setPalette(palette);
    screen.setAutoFillBackground(true);
    screen.resize(kScreenSize);
}

} // namespace zhost_fake
