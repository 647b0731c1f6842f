#include <gtest/gtest.h>

#include "core/popup/PasteBoardFrame.h"

namespace morvel {
namespace {

TEST(PasteBoardFrameTest, ReadsBackWhatItWrites)
{
    for (const Rect frame : {Rect{0, 0, 760, 320}, Rect{-1200.5, 33, 500, 260}, Rect{1920, 1080, 1024.25, 768}})
        EXPECT_EQ(PasteBoardFrame::decoded(PasteBoardFrame::encoded(frame)), frame);
}

TEST(PasteBoardFrameTest, TextsThatAreNoFrameAreNone)
{
    for (const char* text : {"", "1 2 3", "1 2 3 4 5", "a b c d", "1 2 0 4", "1 2 3 -4", "nan 2 3 4", "1 2 inf 4",
                             "{{0, 0}, {760, 320}}", "1,2,3,4"})
        EXPECT_FALSE(PasteBoardFrame::decoded(text)) << text;
    EXPECT_EQ(PasteBoardFrame::decoded(" 10 20 760 320 \n"), (Rect{10, 20, 760, 320}));
}

TEST(PasteBoardFrameTest, ClampedIntoTheScreen)
{
    const Rect screen{0, 0, 1920, 1080};
    struct Case {
        Rect frame;
        Rect expected;
    };
    const Case cases[] = {
        {{100, 100, 760, 320}, {100, 100, 760, 320}},     // on the screen: stays
        {{1500, 200, 760, 320}, {1160, 200, 760, 320}},   // beyond the right edge: right edges meet
        {{300, 900, 760, 320}, {300, 760, 760, 320}},     // beyond the far edge in y
        {{-400, -50, 760, 320}, {0, 0, 760, 320}},        // beyond the left and near edges: the minimum
        {{500, 10, 2400, 320}, {0, 10, 2400, 320}},       // wider than the screen: the minimum x
        {{5000, 5000, 760, 320}, {1160, 760, 760, 320}},  // on a screen that is gone
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasteBoardFrame::clampedInto(c.frame, screen), c.expected) << PasteBoardFrame::encoded(c.frame);
    // A second screen to the left.
    EXPECT_EQ(PasteBoardFrame::clampedInto({-100, 0, 760, 320}, {-1280, 0, 1280, 1024}), (Rect{-760, 0, 760, 320}));
}

}
}
