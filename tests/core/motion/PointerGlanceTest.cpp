#include "core/motion/PointerGlance.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

// The dome's eyes reach 74 x 0.07 = 5.18 points.
TEST(PointerGlanceTest, LeansInProportionUpToThreeHundredPoints)
{
    const double reach = 74 * 0.07;
    struct Case {
        double px, py, x, y;
    } cases[] = {
        {100, 100, 0, 0},                    // at the eye's centre: resting
        {100, 250, 0, 2.59},                 // 150 below: half the lean, downwards
        {100, 700, 0, reach},                // 600 below: the full lean
        {-500, 100, -reach, 0},              // far to the left
        {100.5, 100, 0.5 * reach / 300, 0},  // within a point: in proportion, no division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
        const auto offset = PointerGlance::offset(100, 100, c.px, c.py, reach);
        EXPECT_NEAR(offset.x, c.x, 1e-9);
        EXPECT_NEAR(offset.y, c.y, 1e-9);
    }
}

}
}
