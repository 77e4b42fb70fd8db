#pragma once
// Lengths of the report model are millimetres; device pixels appear only
// when a page is painted.
namespace zreport::units {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPointsPerInch = 72.0;

constexpr double cm(double centimetres)
{
    return centimetres * 10.0;
}
constexpr double mmToPixels(double mm, double dpi)
{
    return mm * dpi / kMmPerInch;
}
constexpr double pixelsToMm(double px, double dpi)
{
    return px * kMmPerInch / dpi;
}
constexpr double pointsToPixels(double pt, double dpi)
{
    return pt * dpi / kPointsPerInch;
}
// RTF measures in twentieths of a point.
constexpr int mmToTwips(double mm)
{
    return int(mm * 1440.0 / kMmPerInch + (mm >= 0 ? 0.5 : -0.5));
}

} // namespace zreport::units
