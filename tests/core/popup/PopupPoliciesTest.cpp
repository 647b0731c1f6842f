/*
 * Pins the popup's rules for closing itself, for its position and for forgetting its last session.
 * Times and rectangles are passed in as plain values, so no window or real clock is involved. For
 * closing, isAway turns a pointer position into a yes or no, and a Watch fed with such samples
 * decides when the absence has lasted long enough; the Watch keeps state between polls, so the
 * order of the calls matters.
 */
#include <gtest/gtest.h>

#include "core/popup/PopupAutoClose.h"
#include "core/popup/PopupPlacement.h"
#include "core/popup/PopupSessionExpiry.h"

namespace morvel {
namespace {

// The delay is held within 0.25 to 4 seconds, both ends allowed.
TEST(PopupAutoCloseTest, ClampDelay)
{
    EXPECT_EQ(PopupAutoClose::clampDelay(0.1), 0.25);
    EXPECT_EQ(PopupAutoClose::clampDelay(0.25), 0.25);
    EXPECT_EQ(PopupAutoClose::clampDelay(1.0), 1.0);
    EXPECT_EQ(PopupAutoClose::clampDelay(4.0), 4.0);
    EXPECT_EQ(PopupAutoClose::clampDelay(4.5), 4.0);
}

TEST(PopupAutoCloseTest, IsAwayWithMarginEdgesIncluded)
{
    // Each rectangle grows by the margin on all sides, and its edge still counts as inside: 100 +
    // 12 = 112 is near, 112.5 is away. The corner (-12, -12) is near too, so the margin is a
    // larger rectangle and not a distance. With no rectangles the pointer is away.
    const std::vector<Rect> keepOpen = {{0, 0, 100, 100}, {300, 0, 10, 10}};
    EXPECT_TRUE(PopupAutoClose::isAway({50, 50}, {}, 12));
    EXPECT_FALSE(PopupAutoClose::isAway({112, 50}, keepOpen, 12));
    EXPECT_TRUE(PopupAutoClose::isAway({112.5, 50}, keepOpen, 12));
    EXPECT_FALSE(PopupAutoClose::isAway({-12, -12}, keepOpen, 12));
    EXPECT_FALSE(PopupAutoClose::isAway({322, 22}, keepOpen, 12));
}

TEST(PopupAutoCloseTest, WatchClosesAfterUninterruptedAbsence)
{
    PopupAutoClose::Watch watch;
    // Never visited: never closes, never starts counting.
    EXPECT_FALSE(watch.poll(true, false, 0, 1.5));
    EXPECT_FALSE(watch.poll(true, false, 100, 1.5));
    EXPECT_EQ(watch, PopupAutoClose::Watch{});

    // One sample that is not away marks the popup as visited, and only after that can an absence
    // be counted.
    const Instant t = 1000;
    EXPECT_FALSE(watch.poll(false, false, t - 1, 1.5));
    EXPECT_FALSE(watch.poll(true, false, t, 1.5));
    EXPECT_EQ(watch.awaySince, t);
    EXPECT_FALSE(watch.poll(true, false, t + 1.49, 1.5));
    // The delay is inclusive: closing is due at exactly 1.5 s after awaySince.
    EXPECT_TRUE(watch.poll(true, false, t + 1.5, 1.5));

    // Engagement clears the count; the next away sample starts it again.
    EXPECT_FALSE(watch.poll(true, true, t + 2, 1.5));
    EXPECT_EQ(watch.awaySince, std::nullopt);
    EXPECT_TRUE(watch.visited);
    EXPECT_FALSE(watch.poll(true, false, t + 3, 1.5));
    EXPECT_FALSE(watch.poll(true, false, t + 4, 1.5));
    EXPECT_TRUE(watch.poll(true, false, t + 4.5, 1.5));

    // The clock going back restarts the count from the earlier time.
    EXPECT_FALSE(watch.poll(true, false, t - 50, 1.5));
    EXPECT_EQ(watch.awaySince, t - 50);
    // 2 s have passed since the restarted count at t - 50. Had the later start been kept, the
    // difference would be negative and the popup would stay open.
    EXPECT_TRUE(watch.poll(true, false, t - 48, 1.5));

    // A return of the pointer clears it.
    EXPECT_FALSE(watch.poll(false, false, t - 47, 1.5));
    EXPECT_EQ(watch.awaySince, std::nullopt);
}

TEST(PopupPlacementTest, ScreenOriginDisplacement)
{
    const std::vector<Rect> screens = {{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    // The screens share the edge x = 1440 and edges are inclusive, so the first screen in the list
    // wins there.
    EXPECT_EQ(PopupPlacement::screenIndex({1440, 10}, screens), 0u);
    EXPECT_EQ(PopupPlacement::screenIndex({1441, 10}, screens), 1u);
    EXPECT_EQ(PopupPlacement::screenIndex({3360, 1080}, screens), 1u);
    EXPECT_EQ(PopupPlacement::screenIndex({-1, 0}, screens), std::nullopt);
    EXPECT_EQ(PopupPlacement::screenIndex({0, 0}, {}), std::nullopt);

    // Centred in x and flush with the far edge in y. For the second area: 1440 + (1920 - 760) / 2
    // = 2020 and 100 + 1080 - 340 = 840.
    EXPECT_EQ(PopupPlacement::origin({0, 0, 1440, 900}, PopupPlacement::panelSize), (Point{340, 560}));
    EXPECT_EQ(PopupPlacement::origin({1440, 100, 1920, 1080}, {760, 340}), (Point{2020, 840}));

    // The tolerance applies to x and y separately, and a shift of exactly 1 is still in place.
    EXPECT_FALSE(PopupPlacement::isDisplaced({341, 560, 760, 340}, {340, 560}, 1));
    EXPECT_FALSE(PopupPlacement::isDisplaced({340, 559, 760, 340}, {340, 560}, 1));
    EXPECT_TRUE(PopupPlacement::isDisplaced({341.5, 560, 760, 340}, {340, 560}, 1));
    EXPECT_TRUE(PopupPlacement::isDisplaced({340, 558.5, 760, 340}, {340, 560}, 1));
}

TEST(PopupSessionExpiryTest, ShouldReset)
{
    // Without a closing time there is nothing to expire. The limit is inclusive at 60 s, and a
    // clock that now reads earlier than the closing time resets as well.
    const Instant closed = 5000;
    EXPECT_FALSE(PopupSessionExpiry::shouldReset(std::nullopt, closed, 60));
    EXPECT_TRUE(PopupSessionExpiry::shouldReset(closed, closed + 60, 60));
    EXPECT_FALSE(PopupSessionExpiry::shouldReset(closed, closed + 59.9, 60));
    EXPECT_TRUE(PopupSessionExpiry::shouldReset(closed, closed - 0.1, 60));
}

}
}
