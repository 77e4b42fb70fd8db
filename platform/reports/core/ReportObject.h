#pragma once
// One object of a band: a text (with [expressions]), a picture (from a
// blob field of a report dataset, or a fixed image) or a line. Positions
// in millimetres from the band's top left corner.
#include "reports/core/FontSpec.h"

#include <QImage>
#include <QRectF>
#include <QString>

namespace zreport {

enum class ObjectKind { Text, Picture, Line };

// Lines drawn along the sides of an object's box, as laid out (after it grew).
struct Frame {
    enum Side { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8, All = 0xf };
    int sides = 0; // Side flags
    double widthPt = 1.0;
    QColor color = Qt::black;

    bool operator==(const Frame&) const = default;
};

// How an object follows objects above it that grow or move down.
enum class Shift {
    Never,          // stays where the layout puts it
    WhenOverlapped, // moves below an object above it that grew into it
    Always,         // moves down as far as the objects above it came down, so that
                    // the rows of a block below a growing text keep their order
};

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rectMm;
    bool visible = true;
    Frame frame;

    // Text
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Lines break at word boundaries, and inside a word wider than the box.
    bool wordWrap = true;
    // The object grows downwards to hold every line of its text.
    bool growToTallest = false;
    Shift shift = Shift::Never;

    // Picture: the blob `pictureField` of report dataset `pictureDataSet`,
    // or `image` when no dataset is named. Drawn at its own size when it
    // fits, otherwise scaled down keeping its proportions.
    QString pictureDataSet;
    QString pictureField;
    QImage image;
    bool centerPicture = true;

    // Line: from the top left to the bottom right corner of rectMm.
    double lineWidthPt = 1.0;
    QColor lineColor = Qt::black;
};

// Builders that read as the layout tables do.
ReportObject textObject(const QString& name, const QRectF& rectMm, const QString& text, const FontSpec& font,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
ReportObject pictureObject(const QString& name, const QRectF& rectMm, const QString& dataSet, const QString& field);
ReportObject horizontalLine(const QString& name, double leftMm, double topMm, double widthMm, double widthPt);

} // namespace zreport
