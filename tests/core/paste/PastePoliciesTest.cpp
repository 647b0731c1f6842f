/*
 * Checks the rules for pasting a clip into another app: whether a click pastes, copies or opens,
 * when the target is ready, and how long to wait between several clips. Each policy is a function
 * of its arguments, so elapsed times are passed in as numbers and the tests need no real waiting.
 * The exact limits are tested from both sides, such as 0.399 and 0.4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/paste/PasteModifierGuard.h"
#include "core/paste/PasteTargetPolicy.h"
#include "core/paste/PasteTiming.h"
#include "core/paste/SequentialPastePolicy.h"

namespace morvel {
namespace {

TEST(PasteTargetPolicyTest, ClickActionTruthTable)
{
    using K = PasteTargetKind;
    using A = ClipClickAction;
    const std::optional<std::string> files = "org.gnome.Nautilus";
    const std::optional<std::string> editor = "org.gnome.TextEditor";
    const std::optional<std::string> none;
    // Copying replaces pasting in two cases: there is no target at all, or the clip needs a text
    // box and the target is a known file manager without a focused text field. Changing any one of
    // these conditions, for example to an unknown target or an unlisted app, gives paste.
    struct Case {
        K target;
        std::optional<std::string> app;
        bool needsTextBox;
        A expected;
    } cases[] = {
        {K::noTarget, none, false, A::copyInstead}, {K::noTarget, editor, true, A::copyInstead},
        {K::appOnly, files, true, A::copyInstead},  {K::appOnly, "dolphin", true, A::copyInstead},
        {K::appOnly, "Dolphin", true, A::paste},  // exact comparison
        {K::textInput, files, true, A::paste},      {K::appOnly, files, false, A::paste},
        {K::appOnly, none, true, A::paste},         {K::appOnly, editor, true, A::paste},
        {K::unknown, files, true, A::paste},        {K::unknown, none, false, A::paste},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.target) << " " << c.app.value_or("-") << " " << c.needsTextBox);
        EXPECT_EQ(PasteTargetPolicy::clickAction(c.target, c.app, c.needsTextBox), c.expected);
    }
}

TEST(PasteTargetPolicyTest, LinkActionAndCanPaste)
{
    using K = PasteTargetKind;
    EXPECT_EQ(PasteTargetPolicy::linkAction(K::textInput), LinkClickAction::paste);
    // An unknown target is treated like a text field, so a link is pasted and not opened.
    EXPECT_EQ(PasteTargetPolicy::linkAction(K::unknown), LinkClickAction::paste);
    EXPECT_EQ(PasteTargetPolicy::linkAction(K::appOnly), LinkClickAction::open);
    EXPECT_EQ(PasteTargetPolicy::linkAction(K::noTarget), LinkClickAction::open);
    EXPECT_FALSE(PasteTargetPolicy::canPaste(K::noTarget));
    EXPECT_TRUE(PasteTargetPolicy::canPaste(K::unknown));
}

TEST(PasteTimingTest, ReadyAfterFocusOrTimeout)
{
    // With the first flag set, the second one alone is not enough and the full 0.4 must pass. With
    // it clear, the second flag makes the paste ready at once, and 0.4 is the limit if it never
    // comes.
    EXPECT_FALSE(PasteTiming::ready(true, true, 0.399));
    EXPECT_TRUE(PasteTiming::ready(true, true, 0.4));
    EXPECT_TRUE(PasteTiming::ready(false, true, 0));
    EXPECT_FALSE(PasteTiming::ready(false, false, 0.399));
    EXPECT_TRUE(PasteTiming::ready(false, false, 0.4));
}

TEST(PasteModifierGuardTest, OnlyTheFourModifiersBlock)
{
    EXPECT_FALSE(PasteModifierGuard::mustWait(0x10000));   // Caps Lock
    EXPECT_FALSE(PasteModifierGuard::mustWait(0x800000));  // Fn
    EXPECT_FALSE(PasteModifierGuard::mustWait(0));
    // Caps Lock is added to each bit to show that it neither blocks by itself nor hides a modifier
    // that does.
    for (std::uint64_t bit : {0x20000u, 0x40000u, 0x80000u, 0x100000u})
        EXPECT_TRUE(PasteModifierGuard::mustWait(bit | 0x10000)) << bit;
    EXPECT_FALSE(PasteModifierGuard::shouldPasteNow(0x100000, 7.99));
    // The wait is limited: at 8.0 the paste goes ahead although the modifier is still down.
    EXPECT_TRUE(PasteModifierGuard::shouldPasteNow(0x100000, 8.0));
    EXPECT_TRUE(PasteModifierGuard::shouldPasteNow(0x10000, 0));
}

TEST(SequentialPastePolicyTest, ClampMultiplier)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Infinities fall back to 1.0 like NaN and are not clamped to the nearest limit; finite values
    // are held within 0.5 to 3.
    struct Case {
        double in, out;
    } cases[] = {
        {std::nan(""), 1.0}, {inf, 1.0}, {-inf, 1.0}, {-2, 0.5}, {0.5, 0.5}, {0.75, 0.75}, {3.0, 3.0}, {3.0001, 3.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SequentialPastePolicy::clampMultiplier(c.in), c.out) << c.in;
    EXPECT_DOUBLE_EQ(SequentialPastePolicy::leadIn(inf), 0.4);
}

TEST(SequentialPastePolicyTest, Schedules)
{
    using P = PasteKind;
    // The first wait is the lead-in of 0.4. Each later one depends on the clip before it: 0.35
    // after text, 1.2 after media, 0.9 after visual. The clamped multiplier scales them all, so 10
    // acts as 3 and two visual clips wait 0.4 x 3 = 1.2 and 0.9 x 3 = 2.7.
    struct Case {
        std::vector<P> kinds;
        double multiplier;
        std::vector<double> waits;
    } cases[] = {
        {{}, 1, {}},
        {{P::text}, 1, {0.4}},
        {{P::text}, 0.1, {0.2}},
        {{P::text, P::media, P::visual}, 1, {0.4, 0.35, 1.2}},
        {{P::media, P::text}, 2, {0.8, 2.4}},
        {{P::visual, P::visual}, 10, {1.2, 2.7}},
        {{P::visual, P::text}, 0.25, {0.2, 0.45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kinds.size() << " clips at " << c.multiplier);
        const auto waits = SequentialPastePolicy::schedule(c.kinds, c.multiplier);
        // ASSERT is needed here because the loop below indexes both lists by the length of one.
        ASSERT_EQ(waits.size(), c.waits.size());
        double sum = 0;
        for (std::size_t i = 0; i < waits.size(); ++i) {
            EXPECT_DOUBLE_EQ(waits[i], c.waits[i]) << i;
            sum += c.waits[i];
        }
        EXPECT_DOUBLE_EQ(SequentialPastePolicy::totalDuration(c.kinds, c.multiplier), sum);
    }
    // 0.4 + 0.35 + 1.2 = 1.95; nothing is added after the last clip.
    EXPECT_DOUBLE_EQ(SequentialPastePolicy::totalDuration({P::text, P::media, P::visual}, 1), 1.95);
}

TEST(PasteKindTest, RawValues)
{
    for (PasteKind kind : allPasteKinds)
        EXPECT_EQ(pasteKindFromString(toString(kind)), kind);
    EXPECT_EQ(pasteKindFromString("Text"), std::nullopt);
}

}
}
