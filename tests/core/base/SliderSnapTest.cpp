#include "core/base/SliderSnap.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(SliderSnapTest, RoundsToTheStepThenClamps)
{
    struct Case {
        double value, step, lower, upper, snapped;
    };
    const Case cases[] = {
        {1.1, 0.25, 0.5, 3.0, 1.0},
        {1.13, 0.25, 0.5, 3.0, 1.25},
        {0.625, 0.25, 0.5, 3.0, 0.75},  // a half rounds away from zero
        {0.2, 0.25, 0.5, 3.0, 0.5},
        {3.4, 0.25, 0.5, 3.0, 3.0},
        {0.3, 0.1, 0.0, 1.0, 0.3},  // 3 × 0.1 without its binary residue
        {0.35, 0.05, 0.0, 1.0, 0.35},
        {230, 20, 120, 800, 240},
        {5.6, 1, 2, 20, 6},
        {7, 0, 2, 5, 5},  // no step: only clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderSnap::snapped(c.value, c.step, c.lower, c.upper), c.snapped) << c.value << " by " << c.step;
}

}
}
