#pragma once
// A font as a report names it. The faces that report definitions name
// (Arial, Times New Roman, Courier New, MS Sans Serif) are drawn with the
// metric-compatible faces installed on the machine.
#include <QColor>
#include <QFont>
#include <QString>

namespace zreport {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    FontSpec withSize(double pt) const;
    FontSpec withBold(bool b = true) const;
    FontSpec withItalic(bool i = true) const;
    FontSpec withFamily(const QString& f) const;

    QFont toFont() const;
    // The font drawn with `installed`, the face that stands in for `family`.
    QFont toFont(const QString& installed) const;
    // The installed face that stands in for `family`.
    static QString installedFamily(const QString& family);
};

} // namespace zreport
