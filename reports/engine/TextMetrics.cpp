/*
 * Measures the height a text needs at a given width, laying it out against a tiny image that only
 * lends its resolution.
 */
#include "TextMetrics.h"

#include "Units.h"

#include <QFontMetricsF>

namespace zreport {

namespace {
constexpr double kDpi = 1200.0;
}

TextMetrics::TextMetrics() : device_(8, 8, QImage::Format_ARGB32)
{
    // 1200 / 0.0254 is 47244.09, which rounds to 47244 dots per metre.
    const int dpm = int(kDpi / 0.0254 + 0.5);
    device_.setDotsPerMeterX(dpm);
    device_.setDotsPerMeterY(dpm);
}

double TextMetrics::heightMm(const FontSpec& font, double widthMm, const QString& text, bool wordWrap) const
{
    if (text.isEmpty())
        return 0.0;
    const QFontMetricsF fm(font.toFont(), &device_);
    // The box is so tall that only its width limits the text.
    const QRectF box(0, 0, units::mmToPixels(widthMm, kDpi), 1e7);
    const QRectF used = fm.boundingRect(box, wordWrap ? int(Qt::TextWordWrap) : 0, text);
    return units::pixelsToMm(used.height(), kDpi);
}

} // namespace zreport
