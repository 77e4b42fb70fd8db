/*
 * Reads and sets background colours through the palette's Base role.
 */
#include "controls/Look.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace zorvik {

QColor lockedColor()
{
    return QColor::fromRgb(kLockedRgb);
}

QColor windowColor(const QWidget* w)
{
    // Asks the application, not the widget, so a colour set by setBaseColor() is not returned.
    return (w ? QApplication::palette(w) : QApplication::palette()).color(QPalette::Base);
}

void setBaseColor(QWidget& w, const QColor& c)
{
    QPalette p = w.palette();
    // Avoids a needless palette change.
    if (p.color(QPalette::Base) == c)
        return;
    p.setColor(QPalette::Base, c);
    w.setPalette(p);
}

} // namespace zorvik
