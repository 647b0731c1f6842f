/*
 * Checks how pictures are arranged on a board: how many go in each row, how large each is shown,
 * and where the frames end up. The first two tests cover the row split and the scaling alone; the
 * board test then combines them with centring and gaps.
 */
#include "core/images/MoodBoardLayout.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(MoodBoardLayoutTest, RowSizes)
{
    // The index is the number of pictures. The row length fits the square root rounded up: 5
    // pictures give rows of 3 and 10 give rows of 4, with the remainder in the last row.
    const std::vector<std::vector<std::size_t>> expected = {
        {}, {1}, {2}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {3, 3, 1}, {3, 3, 2}, {3, 3, 3}, {4, 4, 2},
    };
    for (std::size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MoodBoardLayout::rowSizes(n), expected[n]);
    }
}

TEST(MoodBoardLayoutTest, DisplayedSizeKeepsTheLongerSideBetweenTheLimits)
{
    // Both sides are scaled by one factor, so the shape is kept: 1200 by 800 is halved to 600 by
    // 400. Sizes without a positive side become a square of the minimum.
    struct Case {
        const char* what;
        Size natural;
        Size displayed;
    } cases[] = {
        {"small, scaled up to the minimum", {100, 100}, {140, 140}},
        {"small and wide", {70, 35}, {140, 70}},
        {"large, scaled down to the maximum", {1200, 800}, {600, 400}},
        {"large and tall", {300, 900}, {200, 600}},
        {"within the limits, as it is", {300, 200}, {300, 200}},
        {"the place of an unreadable picture", {260, 260}, {260, 260}},
        {"no size", {0, 0}, {140, 140}},
        {"a negative size", {-5, 0}, {140, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoodBoardLayout::displayedSize(c.natural, 600, 140), c.displayed);
    }
}

TEST(MoodBoardLayoutTest, Boards)
{
    struct Case {
        const char* name;
        std::vector<Size> natural;
        std::vector<Rect> frames;
        double width;
        double height;
    } cases[] = {
        {"one small picture", {{100, 100}}, {{0, 0, 140, 140}}, 140, 140},
        {"four large pictures",
         {{1200, 800}, {1200, 800}, {1200, 800}, {1200, 800}},
         {{0, 0, 600, 400}, {640, 0, 600, 400}, {0, 440, 600, 400}, {640, 440, 600, 400}},
         1240,
         840},
        // The shorter picture of a row is centred in its height; the last row starts at the left.
        {"three pictures",
         {{300, 200}, {200, 400}, {500, 100}},
         {{0, 100, 300, 200}, {340, 0, 200, 400}, {0, 440, 500, 100}},
         540,
         540},
        // The widest row decides the board's width, whichever row it is.
        {"wider last row",
         {{140, 140}, {140, 140}, {600, 300}},
         {{0, 0, 140, 140}, {180, 0, 140, 140}, {0, 180, 600, 300}},
         600,
         480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments are the largest and smallest longer side and the gap. In the three-picture
        // board the first row is 400 high, so the 200 high picture starts at (400 - 200) / 2 = 100
        // and the next row at 400 + 40 = 440.
        const auto layout = MoodBoardLayout::compute(c.natural, 600, 140, 40);
        // The frames can only be read if there is a layout, so the test stops here otherwise.
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->frames, c.frames);
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
    }
}

TEST(MoodBoardLayoutTest, NoPicturesNoBoard) { EXPECT_FALSE(MoodBoardLayout::compute({}, 600, 140, 40)); }

}
}
