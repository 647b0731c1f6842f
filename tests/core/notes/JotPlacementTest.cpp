/*
 * Checks where a panel is placed in a frame for a named corner or a free position, and from which
 * side it slides in. The free position is stored as a fraction of the room left over, so origin()
 * and fraction() must undo each other. The y axis points up: the top corners have the larger y.
 */
#include <gtest/gtest.h>

#include "core/notes/JotPlacement.h"

namespace morvel {
namespace {

const Size panel{271, 93};
const Rect frame{0, 0, 1440, 875};

TEST(JotPlacementTest, CornerOrigins)
{
    // Top right is 1440 - 271 - 10 = 1159 across and 875 - 93 - 10 = 772 up. A custom fraction
    // uses the room without the margin, 1169 by 782, and is clamped to 0..1 first. Without a
    // fraction custom acts as top center, and fixed corners ignore a fraction.
    struct Case {
        JotCorner corner;
        std::optional<Point> fraction;
        Point expected;
    } cases[] = {
        {JotCorner::topLeft, {}, {10, 772}},          {JotCorner::topCenter, {}, {584.5, 772}},
        {JotCorner::topRight, {}, {1159, 772}},       {JotCorner::bottomLeft, {}, {10, 10}},
        {JotCorner::bottomRight, {}, {1159, 10}},     {JotCorner::custom, {}, {584.5, 772}},
        {JotCorner::custom, Point{0, 0}, {0, 0}},     {JotCorner::custom, Point{1, 1}, {1169, 782}},
        {JotCorner::custom, Point{2, -1}, {1169, 0}}, {JotCorner::topLeft, Point{1, 1}, {10, 772}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toString(c.corner)));
        EXPECT_EQ(JotPlacement::origin(c.corner, panel, frame, 10, c.fraction), c.expected);
    }
}

TEST(JotPlacementTest, FixedCornersStayInsideSmallFrames)
{
    const Rect narrow{50, 0, 200, 875};
    // Both frames are smaller than the panel in one direction, 200 < 271 and 60 < 93. The panel
    // then starts at the frame's lower edge value on that axis and sticks out beyond the other.
    const Rect flat{0, 40, 1440, 60};
    for (JotCorner corner : allJotCorners) {
        SCOPED_TRACE(std::string(toString(corner)));
        EXPECT_EQ(JotPlacement::origin(corner, panel, narrow, 10, std::nullopt).x, 50);
        EXPECT_EQ(JotPlacement::origin(corner, panel, flat, 10, std::nullopt).y, 40);
    }
    // A huge margin is clamped back into the frame.
    EXPECT_EQ(JotPlacement::origin(JotCorner::topRight, panel, frame, 2000, std::nullopt), (Point{0, 0}));
}

TEST(JotPlacementTest, FractionRoundTrip)
{
    EXPECT_EQ(JotPlacement::fraction({1169, 782}, panel, frame), (Point{1, 1}));
    EXPECT_EQ(JotPlacement::fraction({-50, 900}, panel, frame), (Point{0, 1}));
    // Panel and frame are equally wide, so no room is left to divide by, and the fraction is 0.
    EXPECT_EQ(JotPlacement::fraction({30, 30}, panel, {0, 0, 271, 500}).x, 0);
    const Rect moved{100, 50, 1920, 1000};
    // The frame's own origin counts: x gives (700 - 100) / (1920 - 271), about 0.364.
    const Point fraction = JotPlacement::fraction({700, 400}, panel, moved);
    const Point back = JotPlacement::origin(fraction, panel, moved);
    EXPECT_DOUBLE_EQ(back.x, 700);
    EXPECT_DOUBLE_EQ(back.y, 400);
}

TEST(JotPlacementTest, SlideOffsets)
{
    EXPECT_EQ(JotPlacement::slideOffset(JotCorner::topCenter), -14);
    EXPECT_EQ(JotPlacement::slideOffset(JotCorner::custom), -14);
    EXPECT_EQ(JotPlacement::slideOffset(JotCorner::bottomLeft), 14);
    EXPECT_EQ(JotPlacement::slideOffset(JotCorner::bottomRight), 14);
    // Panel centre exactly on the frame's middle counts as upper half.
    EXPECT_EQ(JotPlacement::slideOffset({0, 437.5 - 46.5}, panel, frame), -14);
    // The centre is now 0.1 below the middle, which flips the sign.
    EXPECT_EQ(JotPlacement::slideOffset({0, 437.5 - 46.6}, panel, frame), 14);
}

TEST(JotCornerTest, RawValuesAndLabels)
{
    for (JotCorner corner : allJotCorners)
        EXPECT_EQ(jotCornerFromString(toString(corner)), corner);
    EXPECT_EQ(jotCornerFromString("TopLeft"), std::nullopt);
    EXPECT_EQ(label(JotCorner::topCenter), "Center, from the top");
    EXPECT_EQ(label(JotCorner::bottomRight), "Bottom Right");
}

}
}
