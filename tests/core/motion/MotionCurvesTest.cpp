/*
 * Checks motion functions that turn a time or a position into a pose, by sampling them at chosen
 * points and along fine steps. The single samples pin down exact values, end points and odd input
 * such as negative times, NaN or a zero response. The loops check what single samples cannot: that
 * a curve stays within its bounds, does not jump, or keeps rising.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/motion/BlinkCurve.h"
#include "core/motion/PillWobble.h"
#include "core/motion/SpringCurve.h"
#include "core/motion/TileTilt.h"

namespace morvel {
namespace {

TEST(BlinkCurveTest, Samples)
{
    EXPECT_EQ(BlinkCurve::scaleY(0), 1);
    EXPECT_EQ(BlinkCurve::scaleY(2.0), 1);
    EXPECT_EQ(BlinkCurve::scaleY(2.85), 1);
    // The lowest point, 0.05, lies at about 2.65 in a cycle of 2.85. The cycle also runs
    // backwards: -0.35 + 2.85 = 2.5, hence the equal values below.
    EXPECT_NEAR(BlinkCurve::scaleY(2.85 * 0.92982), 0.05, 1e-9);
    EXPECT_NEAR(BlinkCurve::scaleY(-0.35), BlinkCurve::scaleY(2.5), 1e-9);
}

TEST(BlinkCurveTest, BoundedAndContinuous)
{
    double previous = BlinkCurve::scaleY(0);
    // 285000 steps of 1e-5 cover one whole cycle of 2.85, so the end where it joins the next is
    // included.
    for (int i = 1; i <= 285000; ++i) {
        const double value = BlinkCurve::scaleY(i * 1e-5);
        ASSERT_GE(value, 0.05 - 1e-12);
        ASSERT_LE(value, 1.0);
        ASSERT_LT(std::abs(value - previous), 0.01) << i;
        previous = value;
    }
}

// The library's spring: still at the start, 99 % of the way at about 0.34 s, never past its end;
// as an easing, from 0 to exactly 1 and rising all the way.
TEST(SpringCurveTest, CriticallyDampedFromRestToRest)
{
    const double response = SpringCurve::standardResponse;
    EXPECT_EQ(SpringCurve::value(0, response), 0);
    EXPECT_EQ(SpringCurve::value(-1, response), 0);
    EXPECT_NEAR(SpringCurve::value(1e-4, response), 0, 1e-5) << "starts still";
    const double settled = SpringCurve::settlingTime(response);
    EXPECT_NEAR(settled, 0.338, 0.001);
    EXPECT_NEAR(SpringCurve::value(settled, response), 0.99, 1e-9);
    EXPECT_NEAR(SpringCurve::settlingTime(response, 0.001), 0.470, 0.001);
    // A zero response means no motion time at all: settling takes 0 and the value is already 1.
    EXPECT_EQ(SpringCurve::settlingTime(0, 0.01), 0);
    EXPECT_EQ(SpringCurve::value(1, 0), 1);

    double previous = 0;
    for (int i = 1; i <= 1000; ++i) {
        const double eased = SpringCurve::eased(i / 1000.0, response);
        ASSERT_GT(eased, previous) << i;
        ASSERT_LE(eased, 1.0);
        previous = eased;
    }
    EXPECT_EQ(SpringCurve::eased(1, response), 1);
    EXPECT_EQ(SpringCurve::eased(0, response), 0);
    EXPECT_GT(SpringCurve::eased(0.5, response), 0.85) << "most of the way in the first half";
}

TEST(PillWobbleTest, Poses)
{
    for (int index : {0, 1, 5}) {
        EXPECT_EQ(PillWobble::pose(0, index), (PillWobble::Pose{0, 0}));
        EXPECT_EQ(PillWobble::pose(-1, index), (PillWobble::Pose{0, 0}));
        EXPECT_EQ(PillWobble::pose(std::nan(""), index), (PillWobble::Pose{0, 0}));
    }
    // Half-way through the ease-in the motion is at half size.
    const double e = 0.125;
    // With e = 0.125 this is 0.8 x 0.5 x sin(1.309), about 0.386.
    EXPECT_NEAR(PillWobble::pose(e, 0).angle, 0.8 * 0.5 * std::sin(2 * std::numbers::pi * e / 0.6), 1e-12);
    // Odd neighbours swing the other way.
    const double base = 2 * std::numbers::pi / 0.6;
    EXPECT_NEAR(PillWobble::pose(1, 0).angle, 0.8 * std::sin(base), 1e-12);
    // Index 1 flips the sign and also shifts the phase by 0.6, so the neighbours are not exact
    // mirror images.
    EXPECT_NEAR(PillWobble::pose(1, 1).angle, -0.8 * std::sin(base + 0.6), 1e-12);
    for (double t = 0; t < 10; t += 0.07) {
        const auto pose = PillWobble::pose(t, 3);
        EXPECT_LE(pose.lift, 0);
        EXPECT_GE(pose.lift, -1.5);
    }
}

TEST(TileTiltTest, AlternatesFromTheLastTile)
{
    // The last tile tilts by -1.2 and the sign alternates backwards from it, so tile 0 gets -1.2
    // of three but 1.2 of four. Positions outside the row, and an empty row, give the last tile's
    // value.
    struct Case {
        int position, of;
        double degrees;
    } cases[] = {
        {0, 3, -1.2}, {1, 3, 1.2},  {2, 3, -1.2}, {0, 4, 1.2},   {1, 4, -1.2}, {2, 4, 1.2},
        {3, 4, -1.2}, {0, 1, -1.2}, {4, 4, -1.2}, {-2, 4, -1.2}, {0, 0, -1.2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileTilt::degrees(c.position, c.of), c.degrees) << c.position << " of " << c.of;
}

}
}
