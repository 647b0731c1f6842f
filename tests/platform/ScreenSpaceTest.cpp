/*
 * Checks the conversion between Qt's coordinates, where y grows downwards from the primary
 * screen's top, and the core's, where y grows upwards from its bottom. The later tests pass
 * converted screens and pointers to the popup placement, the notch zone and the choice of screen.
 * They share one ScreenSpace and three screens, so a changed size there shifts the numbers
 * expected in all of them.
 */
#include "core/hover/NotchZone.h"
#include "core/popup/PopupPlacement.h"
#include "platform/windows/ScreenSpace.h"

#include <QRect>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// A primary screen of 1920 by 1080 with a second one of 1280 by 800 to its right, tops aligned,
// and a third one above the primary.
const ScreenSpace space(1080);
const QRect primary(0, 0, 1920, 1080);
const QRect right(1920, 0, 1280, 800);
const QRect above(0, -900, 1600, 900);

// A rectangle's core y is 1080 minus its Qt bottom edge: 1080 - 800 = 280 for the right screen,
// and 1080 - 0 = 1080 for the one above.
TEST(ScreenSpaceTest, ScreensKeepTheirSizeAndTheirTopIsMaxY)
{
    struct Case {
        const char* name;
        QRect qt;
        Rect core;
    } cases[] = {
        {"primary: bottom at 0", primary, {0, 0, 1920, 1080}},
        {"right: tops aligned, so its bottom is 280 up", right, {1920, 280, 1280, 800}},
        {"above: starts at the primary's top", above, {0, 1080, 1600, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(space.toCore(QRectF(c.qt)), c.core);
        EXPECT_EQ(space.toQt(c.core), QRectF(c.qt));
    }
}

TEST(ScreenSpaceTest, PointsRoundTripAndTheTopRowLiesOnTheTopEdge)
{
    for (const QPointF p : {QPointF(0, 0), QPointF(1919, 1079), QPointF(2500.5, 12.25), QPointF(-3, -900)}) {
        SCOPED_TRACE(p.x() * 10000 + p.y());
        EXPECT_EQ(space.toQt(space.toCore(p)), p);
    }
    // A pointer in the topmost row has to lie on the screen's upper edge: both 1080 - 0 and 280 +
    // 800 give 1080.
    EXPECT_EQ(space.toCore(QPointF(960, 0)).y, space.toCore(QRectF(primary)).maxY());
    EXPECT_EQ(space.toCore(QPointF(2000, 0)).y, space.toCore(QRectF(right)).maxY());
}

TEST(ScreenSpaceTest, ThePopupHangsFromTheTopCentreOfEachScreen)
{
    for (const QRect screen : {primary, right, above}) {
        const Point origin = PopupPlacement::origin(space.toCore(QRectF(screen)), PopupPlacement::panelSize);
        // The origin is the popup's lower left corner, so the height must be added before its top
        // can meet the screen's. On the right screen the centre is 1920 + 640 = 2560.
        const QRectF frame = space.toQt(Rect{origin.x, origin.y, 760, 340});
        EXPECT_EQ(frame.top(), screen.y());
        EXPECT_EQ(frame.x() + frame.width() / 2, screen.x() + screen.width() / 2.0);
    }
}

TEST(ScreenSpaceTest, TheNotchZoneIsTheTopRowsOfTheScreen)
{
    // The zone is centred at 2560 and reaches 110 to each side, with both side edges outside. Of
    // its 24 rows, 0 to 23 are inside: row 23 is 1057 in core terms, and row 24, at 1056, is out.
    NotchZone zone;
    zone.screen = space.toCore(QRectF(right));
    zone.width = 220;
    zone.height = 24;
    const double centre = right.x() + right.width() / 2.0;
    struct Case {
        QPointF pointer;
        bool inside;
    } cases[] = {
        {{centre, 0}, true},        {{centre, 23}, true},      {{centre, 24}, false},      {{centre - 109, 5}, true},
        {{centre - 110, 5}, false}, {{centre + 109, 5}, true}, {{centre + 110, 5}, false}, {{centre, 500}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer.x() * 10000 + c.pointer.y());
        EXPECT_EQ(zone.contains(space.toCore(c.pointer)), c.inside);
    }
}

TEST(ScreenSpaceTest, TheScreenUnderThePointerEdgesIncluded)
{
    // The order of the frames matters, as the first match wins on a shared edge. The pointer at
    // (3000, 900) has core y 180, below the right screen's bottom at 280, so no screen holds it.
    const std::vector<Rect> frames{space.toCore(QRectF(primary)), space.toCore(QRectF(right))};
    struct Case {
        QPointF pointer;
        std::optional<std::size_t> screen;
    } cases[] = {
        {{0, 0}, 0},    {{1919, 1079}, 0}, {{1920, 0}, 0},  // the shared edge belongs to the first
        {{1921, 0}, 1}, {{3199, 799}, 1},  {{3000, 900}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer.x() * 10000 + c.pointer.y());
        EXPECT_EQ(PopupPlacement::screenIndex(space.toCore(c.pointer), frames), c.screen);
    }
}

}
}
