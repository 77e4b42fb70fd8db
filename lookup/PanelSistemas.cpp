/*
 * Paints the credits panel by hand: a logo rendered into a pixmap and three centred text labels at
 * fixed positions. The constructor gives every child the panel as parent, so Qt frees them with
 * it. The version text depends only on the date passed in, which lets the lookup dialog refresh
 * the label when it is shown.
 */
#include "lookup/PanelSistemas.h"

#include <QDate>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// Drawn at run time so that the module needs no image files.
QPixmap logoZorvik(const QSize& size)
{
    QPixmap pm(size);
    // A new pixmap holds undefined pixels; without this fill they would show outside the rounded
    // corners.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel in on each side, so the border's smoothed edge is not cut off: 138 by 48 leaves
    // 136 by 46.
    const QRectF r = QRectF(pm.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x2a, 0x4d, 0xa8));
    g.setColorAt(1, kNavy);
    p.setPen(QPen(QColor(0x00, 0x00, 0x50), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);

    // Emblem: a white "Z" in a gold circle.
    const qreal d = r.height() - 10;
    const QRectF circle(r.left() + 6, r.top() + 5, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xb4, 0x1e));
    p.drawEllipse(circle);
    QPainterPath z;
    // The insets are fractions of the circle, so the letter scales with it: a logo 48 high gives a
    // circle of 36, and a "Z" about 16.6 wide and 18 high.
    const QRectF zr = circle.adjusted(d * 0.27, d * 0.25, -d * 0.27, -d * 0.25);
    z.moveTo(zr.topLeft());
    z.lineTo(zr.topRight());
    z.lineTo(zr.bottomLeft());
    z.lineTo(zr.bottomRight());
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(z);

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(int(r.height() * 0.45));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(circle.right() + 4, r.top(), r.right() - circle.right() - 6, r.height()), Qt::AlignCenter,
               QStringLiteral("ZORVIK"));
    return pm;
}

QLabel* captionLine(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int pointSize,
                    bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(geometry);
    return l;
}

} // namespace

PanelSistemas::PanelSistemas(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("sistemas"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);

    ImgZorvik = new QLabel(this);
    ImgZorvik->setObjectName(QStringLiteral("ImgZorvik"));
    ImgZorvik->setGeometry(3, 15, 138, 48);
    ImgZorvik->setScaledContents(true);
    // The logo is drawn at the label's size, so the geometry must be set before this.
    ImgZorvik->setPixmap(logoZorvik(ImgZorvik->size()));
    ImgZorvik->setToolTip(QStringLiteral("Acerca de Zorvik"));

    captionLine(this, QStringLiteral("Label1"), QStringLiteral("Zorvik Sistemas"), QRect(3, 1, 139, 14), 8, true);
    captionLine(this, QStringLiteral("Label2"), QStringLiteral("Nómina y Talento Humano"), QRect(3, 65, 139, 15), 7,
                false);
    // Centred where the form puts it (39, 83; 67 wide), but as wide as the
    // panel: fonts that stand in for Arial need more room than 67 pixels.
    LblVersion = captionLine(this, QStringLiteral("LblVersion"), versionText(QDate::currentDate()),
                             QRect(3, 83, 139, 13), 7, false);
}

QString PanelSistemas::versionText(const QDate& date)
{
    // A date in 2018 gives "Versión 18.0 2018".
    return QStringLiteral("Versión ") + date.toString(QStringLiteral("yy")) + QStringLiteral(".0 ") +
           date.toString(QStringLiteral("yyyy"));
}
