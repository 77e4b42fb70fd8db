#pragma once
// Lays texts out in lines at one fine reference resolution, measures them
// for the growing rules and draws them. Glyph advances of a face differ
// from one pixel size to the next; texts are therefore laid out and drawn
// at the reference resolution and only scaled to the device, so that a
// line is as wide on screen, paper, picture and PDF as it was measured.
// It memoises what it shapes, so one instance serves one thread.
#include "reports/core/BoundedCache.h"
#include "reports/core/FontCache.h"
#include "reports/core/FontSpec.h"

#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace zreport {

class TextLayout {
public:
    TextLayout();
    // The lines of `text` in a box `widthMm` wide. With `wordWrap` a line
    // breaks at a word boundary, or inside a word that is wider than the
    // box, so that no line is wider than the box; without it only at the
    // text's own line breaks. Blanks at the end of a line are dropped.
    QStringList lines(const FontSpec& font, double widthMm, const QString& text, bool wordWrap) const;
    // Height in millimetres that `lines` take, one under the other.
    double heightMm(const FontSpec& font, const QStringList& lines) const;
    // Draws `lines` in `boxMm` with the alignment given, on a painter whose
    // device has `dpiX` × `dpiY` pixels per inch.
    void draw(QPainter& painter, double dpiX, double dpiY, const QRectF& boxMm, const FontSpec& font,
              const QStringList& lines, Qt::Alignment alignment) const;

    // What shaping a text gives for a font, box width, wrap or alignment.
    struct Key {
        QString family;
        double pointSize;
        bool bold, italic;
        double width;
        int options;
        QString text;
        bool operator==(const Key&) const = default;
    };

private:
    // The lines as drawn: glyphs placed at the reference resolution.
    struct Shaped {
        QList<QGlyphRun> runs;
        double widest = 0.0;
        double height = 0.0;
    };
    Shaped shape(const FontSpec& font, double widthMm, const QStringList& lines, Qt::Alignment alignment) const;

    QImage device_; // at the reference resolution
    FontCache fonts_;
    // Shaping is most of a text's cost, and a listing prints the same labels
    // and names over and over.
    mutable BoundedCache<Key, QStringList> lines_{512};
    mutable BoundedCache<Key, Shaped> shaped_{512};
};

size_t qHash(const TextLayout::Key& key, size_t seed = 0);

} // namespace zreport
