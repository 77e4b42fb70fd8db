#include "TextLayout.h"

#include "Units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace zreport {

namespace {

constexpr double kDpi = 1200.0;

QString withoutTrailingBlanks(QString line)
{
    qsizetype n = line.size();
    while (n > 0 && (line.at(n - 1).isSpace() || line.at(n - 1) == QChar::LineSeparator))
        --n;
    line.truncate(n);
    return line;
}

} // namespace

TextLayout::TextLayout() : device_(8, 8, QImage::Format_ARGB32)
{
    const int dpm = int(kDpi / 0.0254 + 0.5);
    device_.setDotsPerMeterX(dpm);
    device_.setDotsPerMeterY(dpm);
}

QStringList TextLayout::lines(const FontSpec& font, double widthMm, const QString& text, bool wordWrap) const
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, font.toFont(), &device_);
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double width = std::max(1.0, units::mmToPixels(widthMm, kDpi));
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out << withoutTrailingBlanks(t.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return out;
}

double TextLayout::heightMm(const FontSpec& font, const QStringList& lines) const
{
    if (lines.isEmpty())
        return 0.0;
    const QFontMetricsF fm(font.toFont(), &device_);
    return units::pixelsToMm(fm.lineSpacing() * double(lines.size()) - fm.leading(), kDpi);
}

void TextLayout::draw(QPainter& painter, double dpiX, double dpiY, const QRectF& boxMm, const FontSpec& font,
                      const QStringList& lines, Qt::Alignment alignment) const
{
    if (lines.isEmpty())
        return;
    const QFont f = font.toFont();
    const QFontMetricsF fm(f, &device_);
    QTextLayout layout(lines.join(QChar::LineSeparator), f, &device_);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    const double width = units::mmToPixels(boxMm.width(), kDpi);
    double y = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, y));
        y += fm.lineSpacing();
    }
    layout.endLayout();
    const double free = units::mmToPixels(boxMm.height(), kDpi) - (y - fm.leading());
    const double top = alignment & Qt::AlignBottom ? free : alignment & Qt::AlignVCenter ? free / 2.0 : 0.0;

    painter.save();
    painter.translate(units::mmToPixels(boxMm.left(), dpiX), units::mmToPixels(boxMm.top(), dpiY));
    painter.scale(dpiX / kDpi, dpiY / kDpi);
    layout.draw(&painter, QPointF(0.0, top));
    painter.restore();
}

} // namespace zreport
