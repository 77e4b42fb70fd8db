#pragma once
// The zoom steps of the preview's zoom buttons and of Ctrl+wheel.
namespace zreport::zoomsteps {

inline constexpr double kMinimum = 0.1;
inline constexpr double kMaximum = 8.0;

// The next step above / below `factor` (a factor between steps, as a fit
// leaves it, goes to the nearest step in that direction).
double larger(double factor);
double smaller(double factor);

} // namespace zreport::zoomsteps
