/*
 * Checks which displays may react to hovering, and how they are described to the user. The stored
 * choice, the chosen ids and the connected displays together decide what is allowed, and whether
 * the user is stranded with no usable display. Further tests cover the answers to that notice, the
 * labels for displays that share a name, and a Notice object that remembers what it has asked.
 * Displays are plain values with an id, a name, a frame and a built-in flag.
 */
#include "core/hover/HoverScreens.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using H = HoverScreenChoice;
using D = HoverScreens::Display;
using IDs = HoverScreens::IDs;

// The frames are x, y, width and height in one shared space; the monitor begins where the built-in
// screen ends, at 1512.
const D builtIn{"L", "Built-in", {0, 0, 1512, 982}, true};
const D monitor{"E", "LG", {1512, 0, 1920, 1080}, false};

TEST(HoverScreensTest, ChoiceNames)
{
    for (H h : allHoverScreenChoices())
        EXPECT_EQ(hoverScreenChoiceFromString(toString(h)), h);
    EXPECT_EQ(hoverScreenChoiceFromString("Every"), std::nullopt);
    EXPECT_EQ(title(H::notchOnly), "Only the built-in screen");
}

TEST(HoverScreensTest, AllowedAndStranded)
{
    // Stranded means that displays are connected but the choice lets none of them react. It stays
    // false with nothing connected, and also when the user has chosen no display at all, since an
    // empty list is then what was asked for.
    struct Case {
        const char* name;
        H choice;
        IDs chosen;
        std::vector<D> connected;
        IDs allowed;
        bool stranded;
    } cases[] = {
        {"nothing connected, every", H::every, {}, {}, {}, false},
        {"nothing connected, notch only", H::notchOnly, {}, {}, {}, false},
        {"nothing connected, chosen", H::chosen, {"A"}, {}, {}, false},
        {"every", H::every, {"X"}, {builtIn, monitor}, {"L", "E"}, false},
        {"notch only with the laptop open", H::notchOnly, {}, {builtIn, monitor}, {"L"}, false},
        {"notch only with the lid closed", H::notchOnly, {}, {monitor}, {}, true},
        {"chosen, one connected", H::chosen, {"A", "E"}, {monitor}, {"E"}, false},
        {"chosen, none connected", H::chosen, {"A", "B"}, {monitor}, {}, true},
        {"chosen nothing", H::chosen, {}, {builtIn, monitor}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoverScreens::allowed(c.choice, c.chosen, c.connected), c.allowed);
        EXPECT_EQ(HoverScreens::isStranded(c.choice, c.chosen, c.connected), c.stranded);
    }
}

TEST(HoverScreensTest, NoticeAnswerAndPreselection)
{
    // From notchOnly, the answer switches to chosen and starts from the built-in id, dropping the
    // old list. From chosen, the screen is added to the list. With every, nothing needs to change.
    EXPECT_EQ(HoverScreens::usingScreen("E", H::notchOnly, {"X"}, {"L"}), std::make_pair(H::chosen, IDs{"L", "E"}));
    EXPECT_EQ(HoverScreens::usingScreen("E", H::chosen, {"X"}, {"L"}), std::make_pair(H::chosen, IDs{"X", "E"}));
    EXPECT_EQ(HoverScreens::usingScreen("E", H::every, {"X"}, {"L"}), std::make_pair(H::every, IDs{"X"}));

    // The earlier list is kept and joined by the displays that the old choice allowed, so changing
    // to chosen does not turn off a screen in use.
    EXPECT_EQ(HoverScreens::startingChoice(H::notchOnly, {"X"}, {builtIn, monitor}), (IDs{"X", "L"}));
    EXPECT_EQ(HoverScreens::startingChoice(H::every, {"X"}, {builtIn, monitor}), (IDs{"X", "L", "E"}));
    EXPECT_EQ(HoverScreens::startingChoice(H::chosen, {"X"}, {monitor}), (IDs{"X"}));

    // One reason is enough: a built-in id already known, a built-in screen connected now, or
    // notchOnly being the current choice.
    EXPECT_TRUE(HoverScreens::offersNotchOnly({monitor}, {"L"}, H::every));
    EXPECT_TRUE(HoverScreens::offersNotchOnly({builtIn}, {}, H::every));
    EXPECT_TRUE(HoverScreens::offersNotchOnly({monitor}, {}, H::notchOnly));
    EXPECT_FALSE(HoverScreens::offersNotchOnly({monitor}, {}, H::chosen));
}

// Takes the centre of the display, since labels depend on centres, and subtracts half of the 1000
// by 600 frame.
D screen(const char* id, const char* name, double midX, double midY)
{
    return {id, name, {midX - 500, midY - 300, 1000, 600}, false};
}

TEST(HoverScreensTest, LabelsForSharedNames)
{
    using Labels = std::map<std::string, std::string>;
    // The axis with the wider spread of centres decides between row and column, and a tie is a
    // row. Side by side, the centres 500 and 2000 differ by 1500 across and 0 in height, so the
    // labels are left and right. A larger y is higher up. Displays with other names take no part
    // in the positions, and the middle ones are numbered only when there are several.
    struct Case {
        const char* name;
        std::vector<D> displays;
        Labels expected;
    } cases[] = {
        {"side by side",
         {screen("b", "LG", 2000, 500), screen("a", "LG", 500, 500)},
         {{"a", "LG (left)"}, {"b", "LG (right)"}}},
        {"stacked",
         {screen("low", "LG", 500, 500), screen("up", "LG", 500, 1600)},
         {{"up", "LG (above)"}, {"low", "LG (below)"}}},
        {"equal spreads count as a row",
         {screen("a", "LG", 0, 0), screen("b", "LG", 100, 100)},
         {{"a", "LG (left)"}, {"b", "LG (right)"}}},
        {"same centre keeps input order",
         {screen("first", "LG", 500, 500), screen("second", "LG", 500, 500)},
         {{"first", "LG (left)"}, {"second", "LG (right)"}}},
        {"three in a row",
         {screen("m", "LG", 1500, 0), screen("r", "LG", 3000, 0), screen("l", "LG", 0, 0)},
         {{"l", "LG (left)"}, {"m", "LG (middle)"}, {"r", "LG (right)"}}},
        {"three in a column",
         {screen("m", "LG", 0, 1500), screen("t", "LG", 0, 3000), screen("b", "LG", 0, 0)},
         {{"t", "LG (top)"}, {"m", "LG (middle)"}, {"b", "LG (bottom)"}}},
        {"four in a row",
         {screen("4", "LG", 3000, 0), screen("2", "LG", 1000, 0), screen("1", "LG", 0, 0), screen("3", "LG", 2000, 0)},
         {{"1", "LG (left)"}, {"2", "LG (middle 1)"}, {"3", "LG (middle 2)"}, {"4", "LG (right)"}}},
        {"a unique name stays bare",
         {screen("a", "LG", 0, 0), screen("d", "Dell", 900, 0), screen("b", "LG", 2000, 0)},
         {{"a", "LG (left)"}, {"d", "Dell"}, {"b", "LG (right)"}}},
        {"names compare exactly", {screen("a", "LG", 0, 0), screen("b", "lg", 2000, 0)}, {{"a", "LG"}, {"b", "lg"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoverScreens::labels(c.displays), c.expected);
    }
}

TEST(HoverScreensTest, NoticeAsksOncePerSet)
{
    // The calls build on each other, as the notice remembers the set it last asked about. A new
    // set is asked about once. After a call with a false first argument, the set A is asked about
    // again, though it was the first one asked.
    HoverScreens::Notice notice;
    EXPECT_TRUE(notice.shouldAsk(true, true, {"A"}));
    EXPECT_FALSE(notice.shouldAsk(true, true, {"A"}));
    EXPECT_TRUE(notice.shouldAsk(true, true, {"A", "B"}));
    EXPECT_FALSE(notice.shouldAsk(true, false, {"A"}));
    EXPECT_FALSE(notice.shouldAsk(true, true, {"A", "B"}));  // hover off left the notice as it was
    EXPECT_FALSE(notice.shouldAsk(false, true, {"A"}));
    EXPECT_TRUE(notice.shouldAsk(true, true, {"A"}));
    EXPECT_EQ(HoverScreens::Notice(), HoverScreens::Notice());
}

}
}
