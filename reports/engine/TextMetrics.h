#pragma once
// Measures texts for the growing rules, at a fine resolution so that the
// result holds for screen, paper and PDF alike.
#include "FontSpec.h"

#include <QImage>
#include <QString>

namespace zreport {

class TextMetrics {
public:
    TextMetrics();
    // Height in millimetres that `text` takes in a box `widthMm` wide.
    double heightMm(const FontSpec& font, double widthMm, const QString& text, bool wordWrap) const;

private:
    QImage device_;
};

} // namespace zreport
