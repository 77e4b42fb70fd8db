/*
 * Builds objects of each kind from the values a layout table gives, leaving the other fields at
 * their defaults, so a built object is visible, unframed and does not shift.
 */
#include "reports/core/ReportObject.h"

namespace zreport {

ReportObject textObject(const QString& name, const QRectF& rectMm, const QString& text, const FontSpec& font,
                        Qt::Alignment alignment)
{
    ReportObject o;
    o.name = name;
    o.kind = ObjectKind::Text;
    o.rectMm = rectMm;
    o.text = text;
    o.font = font;
    o.alignment = alignment;
    return o;
}

ReportObject pictureObject(const QString& name, const QRectF& rectMm, const QString& dataSet, const QString& field)
{
    ReportObject o;
    o.name = name;
    o.kind = ObjectKind::Picture;
    o.rectMm = rectMm;
    // A dataset name that is not empty makes the renderer read the blob and ignore image.
    o.pictureDataSet = dataSet;
    o.pictureField = field;
    return o;
}

ReportObject horizontalLine(const QString& name, double leftMm, double topMm, double widthMm, double widthPt)
{
    ReportObject o;
    o.name = name;
    o.kind = ObjectKind::Line;
    // Lines run between opposite corners of the box, so zero height keeps this one level.
    o.rectMm = QRectF(leftMm, topMm, widthMm, 0.0);
    o.lineWidthPt = widthPt;
    return o;
}

} // namespace zreport
