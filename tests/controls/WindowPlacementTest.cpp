// A window's rectangle fitted into the part of a screen it may take.
#include "controls/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* what;
    QRect wanted, available, expected;
};

TEST(WindowFit, liesWhollyWithinTheAvailableArea)
{
    const QRect screen(0, 0, 1366, 728);     // 1366×768 less a 40-pixel panel
    const QRect offset(1366, 30, 1280, 994); // a second screen, beside and below a panel
    const FitCase cases[] = {
        {"fits already", QRect(100, 100, 800, 600), screen, QRect(100, 100, 800, 600)},
        {"too tall: shrunk, moved up", QRect(133, 0, 1100, 1000), screen, QRect(133, 0, 1100, 728)},
        {"off the right edge: moved back", QRect(1000, 50, 600, 400), screen, QRect(766, 50, 600, 400)},
        {"left of and above the area", QRect(-300, -20, 600, 400), screen, QRect(0, 0, 600, 400)},
        {"larger both ways", QRect(10, 10, 2000, 1500), screen, screen},
        {"another screen's origin", QRect(0, 0, 1280, 900), offset, QRect(1366, 30, 1280, 900)},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(zorvik::placement::fitted(c.wanted, c.available), c.expected) << c.what;
}

} // namespace
