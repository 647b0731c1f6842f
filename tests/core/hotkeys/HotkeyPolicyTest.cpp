/*
 * Checks the rules for global shortcuts: which combinations are refused and why, how they are
 * shown, and how a set of them is stored as JSON. HotkeyPolicy judges a combo for one action
 * against a map of the combos in use, and a refusal carries the kind from which its message is
 * made. HotkeyCombo masks modifiers on normal construction but keeps stored ones as they were, so
 * decoding a set does not alter it. HotkeyAction supplies the names, titles and numeric ids that
 * tie these together.
 */
#include <gtest/gtest.h>

#include "core/hotkeys/HotkeyPolicy.h"

namespace morvel {
namespace {

using M = HotkeyCombo::Modifier;
using Kind = HotkeyPolicy::Rejection::Kind;

// Zero is a real key code, so it cannot be used to mean that no key is set.
constexpr std::uint16_t keyA = 0, keyV = 9, keyX = 7, key5 = 23, keypad5 = 87, keyF5 = 96, keyF12 = 111;

TEST(HotkeyPolicyTest, RejectionOrder)
{
    const auto& defaults = HotkeyPolicy::defaults();
    // In the case names and in Kind, command stands for M::ctrl, control for M::super and option
    // for M::alt. Shift alone does not count as a modifier, and function keys need none. The digit
    // rule covers exactly Ctrl+Super with the upper digit row, so the keypad or an added Alt
    // passes. An action may be given its own combo again.
    struct Case {
        const char* name;
        HotkeyCombo combo;
        HotkeyAction action;
        std::optional<HotkeyPolicy::Rejection> expected;
    } cases[] = {
        {"F5 alone", {keyF5, 0}, HotkeyAction::library, std::nullopt},
        {"F5 with shift", {keyF5, M::shift}, HotkeyAction::library, std::nullopt},
        {"A with shift", {keyA, M::shift}, HotkeyAction::library, HotkeyPolicy::Rejection::of(Kind::needsModifier)},
        {"A alone", {keyA, 0}, HotkeyAction::library, HotkeyPolicy::Rejection::of(Kind::needsModifier)},
        {"command A",
         {keyA, M::ctrl},
         HotkeyAction::library,
         HotkeyPolicy::Rejection::of(Kind::commandAloneIsTakenByApps)},
        {"command shift A", {keyA, M::ctrl | M::shift}, HotkeyAction::library, std::nullopt},
        {"command option A", {keyA, M::ctrl | M::alt}, HotkeyAction::library, std::nullopt},
        {"command F5", {keyF5, M::ctrl}, HotkeyAction::library, std::nullopt},
        {"control command 5",
         {key5, M::super | M::ctrl},
         HotkeyAction::library,
         HotkeyPolicy::Rejection::of(Kind::reservedForPasteDigits)},
        {"control option command 5", {key5, M::super | M::alt | M::ctrl}, HotkeyAction::library, std::nullopt},
        {"control command keypad 5", {keypad5, M::super | M::ctrl}, HotkeyAction::library, std::nullopt},
        {"another action's combo",
         {keyX, M::super | M::ctrl},
         HotkeyAction::openPopup,
         HotkeyPolicy::Rejection::alreadyUsed(HotkeyAction::quickEdit)},
        {"its own combo again", {keyV, M::super | M::ctrl}, HotkeyAction::openPopup, std::nullopt},
        {"same key, other modifiers", {keyX, M::super | M::ctrl | M::shift}, HotkeyAction::openPopup, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotkeyPolicy::rejection(c.combo, c.action, defaults), c.expected);
    }
    // The modifier test comes before the test for combos in use.
    HotkeyCombo::Map plain = {{HotkeyAction::quickEdit, {keyA, 0}}};
    // This combo breaks both rules, as it has no modifier and belongs to quickEdit, so the answer
    // shows which test runs first.
    EXPECT_EQ(HotkeyPolicy::rejection({keyA, 0}, HotkeyAction::openPopup, plain),
              HotkeyPolicy::Rejection::of(Kind::needsModifier));
}

TEST(HotkeyPolicyTest, MessagesUseLinuxKeyNames)
{
    // The message names the action that holds the combo by its title, not by its stored name.
    EXPECT_EQ(HotkeyPolicy::Rejection::alreadyUsed(HotkeyAction::quickEdit).message(),
              "That's already Quick Edit. Pick another.");
    EXPECT_EQ(HotkeyPolicy::Rejection::of(Kind::needsModifier).message(),
              "Hold Ctrl, Super or Alt as part of the shortcut, or it will fire while you type.");
    EXPECT_EQ(HotkeyPolicy::Rejection::of(Kind::commandAloneIsTakenByApps).message(),
              "Ctrl with one key is usually the app you're in. Add Super or Alt as well.");
    EXPECT_EQ(HotkeyPolicy::Rejection::of(Kind::reservedForPasteDigits).message(),
              "Ctrl+Super with a number pastes that recent clip. Pick another key.");
}

TEST(HotkeyPolicyTest, KeyNamesAndDisplay)
{
    EXPECT_EQ(HotkeyPolicy::keyName(51), "Delete");
    EXPECT_EQ(HotkeyPolicy::keyName(117), "Fwd Delete");
    EXPECT_EQ(HotkeyPolicy::keyName(50), "`");
    EXPECT_EQ(HotkeyPolicy::keyName(123), "\u2190");
    EXPECT_EQ(HotkeyPolicy::keyName(29), "0");
    // A code without a name still gives something to show, built from its number.
    EXPECT_EQ(HotkeyPolicy::keyName(10), "Key 10");
    EXPECT_TRUE(HotkeyPolicy::isFunctionKey(106));
    EXPECT_FALSE(HotkeyPolicy::isFunctionKey(49));

    // Modifiers are shown in a fixed order, Ctrl, Super, Alt, Shift, and the key comes last.
    EXPECT_EQ(HotkeyPolicy::display(HotkeyPolicy::defaults().at(HotkeyAction::library)), "Ctrl+Super+L");
    EXPECT_EQ(HotkeyPolicy::display({keyF12, M::ctrl | M::shift}), "Ctrl+Shift+F12");
    EXPECT_EQ(HotkeyPolicy::display({40, M::all}), "Ctrl+Super+Alt+Shift+K");
    EXPECT_EQ(HotkeyPolicy::display({keyF5, 0}), "F5");
}

TEST(HotkeyComboTest, InitKeepsOnlyModifierBits)
{
    // The two added bits lie outside M::all and must be dropped, or equal shortcuts could compare
    // as different.
    const HotkeyCombo combo(keyA, M::all | 0x10000 | 0x800000);
    EXPECT_EQ(combo.modifiers, M::all);
    EXPECT_TRUE(combo.hasCtrl() && combo.hasSuper() && combo.hasAlt() && combo.hasShift());
    EXPECT_FALSE(HotkeyCombo(keyA, M::shift).hasCtrl());
}

TEST(HotkeyComboTest, StoredSetJson)
{
    // The stored form is one flat array in which action names and combos alternate. The exact
    // string is compared, so member order and spacing are fixed too. The modifier value 1310720 is
    // 1048576 plus 262144, the bits for Ctrl and Super.
    const std::string defaults = HotkeyCombo::encodeMap(HotkeyPolicy::defaults());
    EXPECT_EQ(defaults,
              R"(["openPopup",{"keyCode":9,"modifiers":1310720},"quickEdit",{"keyCode":7,"modifiers":1310720},)"
              R"("pasteBoard",{"keyCode":11,"modifiers":1310720},"library",{"keyCode":37,"modifiers":1310720}])");
    EXPECT_EQ(HotkeyCombo::decodeMap(defaults), HotkeyPolicy::defaults());

    // Pairs in any order, the later of a repeated action wins, unknown members ignored,
    // stored modifiers kept unmasked (even above 63 bits).
    const auto read = HotkeyCombo::decodeMap(
        R"(["library",{"keyCode":1,"modifiers":1},"openPopup",{"keyCode":2,"modifiers":18446744073709551615,"x":0},)"
        R"("library",{"keyCode":65535,"modifiers":0}])");
    ASSERT_TRUE(read);
    // stored() skips the masking done by the constructor, which is needed here to expect all 64
    // bits. The code 65535 is the largest accepted; 65536 is among the refused texts below.
    EXPECT_EQ(*read, (HotkeyCombo::Map{{HotkeyAction::openPopup, HotkeyCombo::stored(2, UINT64_MAX)},
                                       {HotkeyAction::library, HotkeyCombo::stored(65535, 0)}}));
    // An empty array is a valid set without shortcuts and differs from nullopt, which means that
    // the text could not be read.
    EXPECT_EQ(HotkeyCombo::decodeMap("[]"), HotkeyCombo::Map{});

    // One bad entry refuses the whole text rather than being skipped. That covers a name without a
    // combo, a name in the wrong case, a key code outside 16 bits, a number written as 9.0 and a
    // missing member.
    const char* bad[] = {
        R"({"openPopup":{"keyCode":9,"modifiers":0}})",
        R"(["openPopup",{"keyCode":9,"modifiers":0},"quickEdit"])",
        R"(["OpenPopup",{"keyCode":9,"modifiers":0}])",
        R"([1,{"keyCode":9,"modifiers":0}])",
        R"(["openPopup",{"keyCode":65536,"modifiers":0}])",
        R"(["openPopup",{"keyCode":-1,"modifiers":0}])",
        R"(["openPopup",{"keyCode":9.0,"modifiers":0}])",
        R"(["openPopup",{"keyCode":9,"modifiers":-1}])",
        R"(["openPopup",{"keyCode":9}])",
        R"(["openPopup",null])",
        "not json",
    };
    for (const char* text : bad)
        EXPECT_EQ(HotkeyCombo::decodeMap(text), std::nullopt) << text;
}

TEST(HotkeyActionTest, RawValuesTitlesIds)
{
    // Stored names are matched with their exact case, and they are separate from titles: library
    // is shown as All Clips.
    EXPECT_EQ(hotkeyActionFromString("pasteBoard"), HotkeyAction::pasteBoard);
    EXPECT_EQ(hotkeyActionFromString("PasteBoard"), std::nullopt);
    EXPECT_EQ(title(HotkeyAction::library), "All Clips");
    EXPECT_EQ(hotkeyId(HotkeyAction::openPopup), 1u);
    EXPECT_EQ(hotkeyId(HotkeyAction::library), 4u);
}

}
}
