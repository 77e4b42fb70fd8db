/*
 * Walks a fixed ascending table of factors to find the neighbour of a given zoom, forwards for
 * larger and backwards for smaller.
 */
#include "reports/view/ZoomSteps.h"

#include <algorithm>
#include <array>

namespace zreport::zoomsteps {

namespace {
constexpr std::array kSteps{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
// Makes a factor a hair off a step count as that step: larger(0.998) gives 1.25, not 1.0.
constexpr double kTolerance = 0.005;
} // namespace

double larger(double factor)
{
    const auto it = std::find_if(kSteps.begin(), kSteps.end(), [&](double s) { return s > factor + kTolerance; });
    return it == kSteps.end() ? kMaximum : *it;
}

double smaller(double factor)
{
    const auto it = std::find_if(kSteps.rbegin(), kSteps.rend(), [&](double s) { return s < factor - kTolerance; });
    return it == kSteps.rend() ? kMinimum : *it;
}

} // namespace zreport::zoomsteps
