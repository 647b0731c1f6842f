/*
 * Checks the geometry of the hover area at the top of a screen, the tuning of its size and delay,
 * and the detection of other apps that use the notch. NotchZone turns a screen, a size, a
 * placement and an optional notch span into one or two rectangles, or none, and contains() tests
 * points against them. Coordinates have y growing upwards, so the zone hangs down from the top
 * edge. NotchApps matches running programs against a table and suggests one only in certain
 * settings.
 */
#include <gtest/gtest.h>

#include "core/hover/NotchApps.h"
#include "core/hover/NotchHoverTuning.h"
#include "core/hover/NotchZone.h"

namespace morvel {
namespace {

using Z = ZonePlacement;
using Span = NotchZone::Span;
using Rects = std::vector<Rect>;

const Rect laptop{0, 0, 1512, 982};
const Rect external{1512, 0, 1920, 1080};

TEST(ZonePlacementTest, StoredNames)
{
    for (Z z : allZonePlacements())
        EXPECT_EQ(zonePlacementFromString(toString(z)), z);
    EXPECT_EQ(zonePlacementFromString("BothSides"), std::nullopt);
    EXPECT_EQ(title(Z::leftOfNotch), "Left of center");
    EXPECT_FALSE(usesSides(Z::middle));
    EXPECT_TRUE(usesSides(Z::bothSides));
}

TEST(NotchZoneTest, Rects)
{
    // The middle zone is centred on the screen: 756 less half of 220 gives 646, and 982 less 24
    // gives 958. Side zones are 60 wide and stand 4 away from the notch, so a span of 660 to 852
    // puts them at 596 and 856. Without a usable span, a notch 200 wide is assumed at the centre,
    // here 2372 to 2572. Sides are cut at the screen edge and dropped below a width of one point:
    // a notch starting at 4.5 leaves only 0.5.
    struct Case {
        const char* name;
        NotchZone zone;
        Rects expected;
    } cases[] = {
        {"middle ignores the notch", {laptop, 220, 24, Z::middle, Span{660, 852}}, {{646, 958, 220, 24}}},
        {"middle is not clipped", {laptop, 2000, 24, Z::middle, std::nullopt}, {{-244, 958, 2000, 24}}},
        {"both sides", {laptop, 220, 24, Z::bothSides, Span{660, 852}}, {{596, 958, 60, 24}, {856, 958, 60, 24}}},
        {"virtual notch, left", {external, 220, 24, Z::leftOfNotch, std::nullopt}, {{2308, 1056, 60, 24}}},
        {"virtual notch, right", {external, 220, 24, Z::rightOfNotch, std::nullopt}, {{2576, 1056, 60, 24}}},
        {"empty notch range is replaced",
         {external, 220, 30, Z::rightOfNotch, Span{2000, 2000}},
         {{2576, 1050, 60, 30}}},
        {"left side cut at the screen edge", {laptop, 220, 24, Z::leftOfNotch, Span{10, 200}}, {{0, 958, 6, 24}}},
        {"left side under a point is dropped", {laptop, 220, 24, Z::leftOfNotch, Span{4.5, 200}}, {}},
        {"both sides keep the one that fits", {laptop, 220, 24, Z::bothSides, Span{4.5, 200}}, {{204, 958, 60, 24}}},
        {"right side cut at the screen edge",
         {laptop, 220, 24, Z::rightOfNotch, Span{1300, 1480}},
         {{1484, 958, 28, 24}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.zone.rects(), c.expected);
        // rect() gives the first rectangle, or an empty one when there are none.
        EXPECT_EQ(c.zone.rect(), c.expected.empty() ? Rect{} : c.expected.front());
    }
}

TEST(NotchZoneTest, ContainsOnExactEdges)
{
    // The lower, left and right edges are outside, but there is no upper bound, so a pointer at or
    // beyond the top of the screen still counts.
    const NotchZone middle{laptop, 220, 24, Z::middle, std::nullopt};  // (646, 958, 220, 24)
    const NotchZone sides{laptop, 220, 24, Z::bothSides, Span{660, 852}};
    struct Case {
        const char* name;
        // A reference, so the two zones above must outlive the table.
        const NotchZone& zone;
        Point point;
        bool inside;
    } cases[] = {
        {"inside", middle, {700, 970}, true},
        {"lower edge", middle, {700, 958}, false},
        {"just above the lower edge", middle, {700, 958.01}, true},
        {"top edge", middle, {700, 982}, true},
        {"above the screen", middle, {700, 5000}, true},
        {"left edge", middle, {646, 970}, false},
        {"right edge", middle, {866, 970}, false},
        {"just inside the left edge", middle, {646.01, 970}, true},
        {"in the notch between the sides", sides, {700, 970}, false},
        {"right side", sides, {900, 970}, true},
        {"right side's right edge", sides, {916, 970}, false},
        {"left side's left edge", sides, {596, 970}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.zone.contains(c.point), c.inside);
    }
    // A zone without rectangles contains no point.
    const NotchZone none{laptop, 220, 24, Z::leftOfNotch, Span{4.5, 200}};
    EXPECT_FALSE(none.contains({2, 970}));
}

TEST(NotchZoneTest, SpanFromTheSystemAreas)
{
    // The screen does not start at 0, so that areas relative to it can be told from global ones.
    // The relative areas leave a gap from 660 to 852, and adding 1512 gives 2172 to 2364, the same
    // as the global pair.
    const Rect screen{1512, 0, 1512, 982};
    using R = std::optional<Rect>;
    struct Case {
        const char* name;
        R left, right;
        std::optional<Span> expected;
    } cases[] = {
        {"relative to the screen", Rect{0, 950, 660, 32}, Rect{852, 950, 660, 32}, Span{2172, 2364}},
        {"global", Rect{1512, 950, 660, 32}, Rect{2364, 950, 660, 32}, Span{2172, 2364}},
        {"gap under a point", Rect{0, 950, 660, 32}, Rect{660.5, 950, 660, 32}, std::nullopt},
        {"a missing area", Rect{0, 950, 660, 32}, std::nullopt, std::nullopt},
        {"an empty area", Rect{0, 950, 0, 32}, Rect{852, 950, 660, 32}, std::nullopt},
        {"a flat area", Rect{0, 950, 660, 32}, Rect{852, 950, 660, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotchZone::notchSpan(screen, c.left, c.right), c.expected);
    }
}

TEST(NotchHoverTuningTest, SnappingAndDragging)
{
    using T = NotchHoverTuning;
    // Values go to the nearest step and are then held within the range. Half a step goes up: 0.375
    // is 7.5 steps of 0.05 and becomes 0.4. A step of 0 skips the rounding and only applies the
    // range.
    EXPECT_EQ(T::snapped(333, 10, T::widthRange), 330);
    EXPECT_DOUBLE_EQ(T::snapped(0.375, 0.05, T::delayRange), 0.4);
    EXPECT_EQ(T::snapped(7, 0, T::heightRange), 20);
    EXPECT_EQ(T::snapped(900, 10, T::widthRange), 800);
    EXPECT_EQ(T::snapped(-0.02, 0.05, T::delayRange), 0);

    // A drag of 13 adds 26, and 246 snaps to 250. With 2 as the third argument it adds only 13,
    // and 233 snaps to 230. A third argument of 0, or of -1 for the height below, leaves the
    // starting size alone.
    EXPECT_EQ(T::width(13, 220, 1), 250);  // the drag counts twice
    EXPECT_EQ(T::width(13, 220, 0), 220);
    EXPECT_EQ(T::width(13, 220, 2), 230);
    EXPECT_EQ(T::width(-100, 220, 1), 120);
    EXPECT_EQ(T::width(500, 220, 1), 800);
    EXPECT_EQ(T::height(3, 24, 1), 28);  // 27 is halfway and goes up
    EXPECT_EQ(T::height(3, 24, -1), 24);
    EXPECT_EQ(T::height(-30, 24, 1), 20);
    EXPECT_EQ(T::height(300, 24, 1), 120);
}

TEST(NotchAppsTest, Match)
{
    using S = std::optional<std::string>;
    // Names are compared whole, without regard to case, spaces or symbols, so a longer name does
    // not match. For an app id, the last part that is not empty is compared. When name and id
    // point to different apps, the order of the table decides, not the name.
    struct Case {
        const char* name;
        S appName, appID;
        S expected;
    } cases[] = {
        {"by name", "Boring Notch", std::nullopt, "Boring Notch"},
        {"by app id", std::nullopt, "com.example.boring-notch", "Boring Notch"},
        {"app id with a trailing dot", std::nullopt, "com.example.Alcove.", "Alcove"},
        {"table order wins", "Atoll", "com.example.Droppy", "Droppy"},
        {"longer name", "Boring Notch Pro", std::nullopt, std::nullopt},
        {"case and symbols ignored", "NOTCH·nook™", std::nullopt, "NotchNook"},
        {"nothing given", std::nullopt, std::nullopt, std::nullopt},
        {"only dots", std::nullopt, "...", std::nullopt},
        {"empty name", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto app = NotchApps::match(c.appName, c.appID);
        EXPECT_EQ(app ? S(app->name) : std::nullopt, c.expected);
    }
}

TEST(NotchAppsTest, Suggestion)
{
    // The first running entry matches nothing in the table and is passed over. The last argument
    // lists names not to suggest again, so the search moves on to the next match. A suggestion
    // also needs the middle placement and a true second argument.
    const std::vector<NotchApps::Running> running{
        {"Finder", "com.apple.finder"}, {"NotchNook", std::nullopt}, {"Alcove", std::nullopt}};
    const auto alcove = NotchApps::suggestion(Z::middle, true, running, {"NotchNook"});
    ASSERT_TRUE(alcove);
    EXPECT_EQ(alcove->name, "Alcove");
    EXPECT_EQ(NotchApps::suggestion(Z::middle, true, running, {})->name, "NotchNook");
    EXPECT_EQ(NotchApps::suggestion(Z::bothSides, true, running, {}), std::nullopt);
    EXPECT_EQ(NotchApps::suggestion(Z::middle, false, running, {}), std::nullopt);
    EXPECT_EQ(NotchApps::suggestion(Z::middle, true, {}, {}), std::nullopt);
    EXPECT_EQ(NotchApps::suggestion(Z::middle, true, running, {"NotchNook", "Alcove"}), std::nullopt);
}

}
}
