/*
 * Breaks texts into lines, measures them and draws them, all at one reference resolution, so that
 * line breaks do not depend on the output device. lines does the breaking; heightMm and draw
 * expect its result and do not wrap again. draw scales the glyphs shaped at the reference
 * resolution to the painter's own. Broken lines and shaped glyphs are cached, each under the
 * inputs that affect them.
 */
#include "reports/core/TextLayout.h"

#include "reports/core/Units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace zreport {

namespace {

constexpr double kDpi = 1200.0;
// Pixels at the reference resolution a text may pass its box by unclipped,
// less than the device pixel the box is widened by when it is clipped.
constexpr double kOverflowTolerance = 1.0;

// A line's text range takes in the blanks it was wrapped at and the separator that ended it; both
// are removed here, while leading blanks stay.
QString withoutTrailingBlanks(QString line)
{
    qsizetype n = line.size();
    while (n > 0 && (line.at(n - 1).isSpace() || line.at(n - 1) == QChar::LineSeparator))
        --n;
    line.truncate(n);
    return line;
}

} // namespace

// The small image is never painted on; it only gives fonts and layouts their resolution. Qt wants
// dots per metre: 1200 / 0.0254 rounds to 47244.
TextLayout::TextLayout()
    : device_(8, 8, QImage::Format_ARGB32)
{
    const int dpm = int(kDpi / 0.0254 + 0.5);
    device_.setDotsPerMeterX(dpm);
    device_.setDotsPerMeterY(dpm);
}

// Covers what sets one cached text apart from another. The options field holds the wrap flag in
// lines and the horizontal alignment in draw; the two caches are separate, so these never mix.
size_t qHash(const TextLayout::Key& key, size_t seed)
{
    return qHashMulti(seed, key.family, key.pointSize, key.bold, key.italic, key.width, key.options, key.text);
}

QStringList TextLayout::lines(const FontSpec& font, double widthMm, const QString& text, bool wordWrap) const
{
    if (text.isEmpty())
        return {};
    const Key key{font.family, font.pointSize, font.bold, font.italic, widthMm, wordWrap, text};
    return lines_.get(key, [&] {
        QString t = text;
        // Must come before the single line feed is replaced, or each "\r\n" would leave a stray
        // carriage return at the end of its line.
        t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(t, fonts_.font(font), &device_);
        QTextOption option;
        option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
        layout.setTextOption(option);
        const double width = std::max(1.0, units::mmToPixels(widthMm, kDpi));
        QStringList out;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it has to be set before the
            // line's start and length are read.
            line.setLineWidth(width);
            out << withoutTrailingBlanks(t.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        return out;
    });
}

double TextLayout::heightMm(const FontSpec& font, const QStringList& lines) const
{
    if (lines.isEmpty())
        return 0.0;
    const QFontMetricsF fm(fonts_.font(font), &device_);
    // The leading lies between lines and not below the last. Three lines with a spacing of 200 and
    // a leading of 20 make 580 pixels, about 12.3 mm.
    return units::pixelsToMm(fm.lineSpacing() * double(lines.size()) - fm.leading(), kDpi);
}

TextLayout::Shaped TextLayout::shape(const FontSpec& font, double widthMm, const QStringList& lines,
                                     Qt::Alignment alignment) const
{
    const QFont f = fonts_.font(font);
    const QFontMetricsF fm(f, &device_);
    QTextLayout layout(lines.join(QChar::LineSeparator), f, &device_);
    QTextOption option;
    // Breaks only at the separators just joined in, so a line slightly wider than the box stays
    // whole and shows up in widest.
    option.setWrapMode(QTextOption::ManualWrap);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    const double width = units::mmToPixels(widthMm, kDpi);
    Shaped out;
    double y = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, y));
        y += fm.lineSpacing();
        out.widest = std::max(out.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    out.height = y - fm.leading();
    out.runs = layout.glyphRuns();
    return out;
}

void TextLayout::draw(QPainter& painter, double dpiX, double dpiY, const QRectF& boxMm, const FontSpec& font,
                      const QStringList& lines, Qt::Alignment alignment) const
{
    if (lines.isEmpty())
        return;
    // Holds the width but neither the box's position and height nor the vertical alignment. Those
    // are applied while drawing, so the same text in several places shares one shaping.
    const Key key{font.family,
                  font.pointSize,
                  font.bold,
                  font.italic,
                  boxMm.width(),
                  int(alignment & Qt::AlignHorizontal_Mask),
                  lines.join(QChar::LineSeparator)};
    const Shaped& shaped = shaped_.get(key, [&] { return shape(font, boxMm.width(), lines, alignment); });
    const double width = units::mmToPixels(boxMm.width(), kDpi);
    // Negative when the text is taller than the box: bottom alignment then overflows upwards and
    // centring overflows both ways. With a box of 600 pixels and a text of 580, centred text
    // starts at 10.
    const double free = units::mmToPixels(boxMm.height(), kDpi) - shaped.height;
    const double top = alignment & Qt::AlignBottom ? free : alignment & Qt::AlignVCenter ? free / 2.0 : 0.0;

    painter.save();
    // Only a text that would leave its box is cut at the box: a clip for
    // every text would cost each one a saved state and a clip path in a PDF.
    if (shaped.widest > width + kOverflowTolerance || free < -kOverflowTolerance) {
        // The clip is in device pixels, so it must be set before the painter is moved and scaled.
        const QRectF box(units::mmToPixels(boxMm.left(), dpiX), units::mmToPixels(boxMm.top(), dpiY),
                         units::mmToPixels(boxMm.width(), dpiX), units::mmToPixels(boxMm.height(), dpiY));
        painter.setClipRect(box.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    }
    painter.translate(units::mmToPixels(boxMm.left(), dpiX), units::mmToPixels(boxMm.top(), dpiY));
    // Scaling follows the move, so the box's corner stays in device pixels while the glyphs
    // shrink: at 300 dpi the factor is 0.25.
    painter.scale(dpiX / kDpi, dpiY / kDpi);
    for (const QGlyphRun& run : shaped.runs)
        painter.drawGlyphRun(QPointF(0.0, top), run);
    painter.restore();
}

} // namespace zreport
