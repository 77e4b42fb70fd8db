#pragma once
// A ruler in centimetres beside the design sheet: a long tick and its
// number every centimetre, a short one every millimetre when there is room.
#include <QWidget>

namespace zreport {

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Where 0 mm lies along the ruler, in its pixels, and how many pixels a
    // millimetre takes.
    void setScale(double originPx, double pixelsPerMm);
    // The stretch of the ruler to mark (the selected object), in mm.
    void setMark(double fromMm, double toMm);

    // The length the ruler reads at `px` of its own, in mm.
    double mmAt(double px) const { return (px - origin_) / pixelsPerMm_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    double origin_ = 0.0;
    double pixelsPerMm_ = 1.0;
    double markFrom_ = 0.0, markTo_ = 0.0;
};

} // namespace zreport
