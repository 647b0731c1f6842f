/*
 * Judges whether a key combination may serve as a shortcut and words both combinations and
 * refusals for the user. rejection runs its tests in a fixed order and returns the first reason
 * that applies; Rejection::message then spells the modifiers through modifierNames, as display
 * does, so the two agree. Key names come from three function-local tables built on first use, and
 * the function key table also decides which keys may stand without a modifier.
 */
#include "core/hotkeys/HotkeyPolicy.h"

#include <array>
#include <map>
#include <utility>

namespace morvel {

namespace {

using Modifier = HotkeyCombo::Modifier;

// The one table of modifier names, in display order.
constexpr std::array<std::pair<std::uint64_t, const char*>, 4> modifierTable = {{
    {Modifier::ctrl, "Ctrl"},
    {Modifier::super, "Super"},
    {Modifier::alt, "Alt"},
    {Modifier::shift, "Shift"},
}};

constexpr std::uint64_t ctrl = Modifier::ctrl;
constexpr std::uint64_t super = Modifier::super;
constexpr std::uint64_t alt = Modifier::alt;

using KeyNames = std::map<std::uint16_t, std::string>;

// Also the membership test behind isFunctionKey: a code added here becomes acceptable to rejection
// with no modifier held.
const KeyNames& functionKeys()
{
    static const KeyNames names = {
        {122, "F1"}, {120, "F2"},  {99, "F3"},   {118, "F4"},  {96, "F5"},   {97, "F6"},   {98, "F7"},   {100, "F8"},
        {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"}, {107, "F14"}, {113, "F15"}, {106, "F16"},
    };
    return names;
}

const KeyNames& specialKeys()
{
    static const KeyNames names = {
        {49, "Space"},    {36, "Return"},     {48, "Tab"},     {51, "Delete"},  {117, "Fwd Delete"},
        {53, "Esc"},      {123, "\u2190"},    {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"},
        {116, "Page Up"}, {121, "Page Down"}, {115, "Home"},   {119, "End"},    {27, "-"},
        {24, "="},        {33, "["},          {30, "]"},       {42, "\\"},      {41, ";"},
        {39, "'"},        {43, ","},          {47, "."},       {44, "/"},       {50, "`"},
    };
    return names;
}

// Covers the digit row too. The codes follow no alphabetical order, so they can't be computed from
// the character.
const KeyNames& letters()
{
    static const KeyNames names = {
        {0, "A"},  {11, "B"}, {8, "C"},  {2, "D"},  {14, "E"}, {3, "F"},  {5, "G"},  {4, "H"},  {34, "I"},
        {38, "J"}, {40, "K"}, {37, "L"}, {46, "M"}, {45, "N"}, {31, "O"}, {35, "P"}, {12, "Q"}, {15, "R"},
        {1, "S"},  {17, "T"}, {32, "U"}, {9, "V"},  {13, "W"}, {7, "X"},  {16, "Y"}, {6, "Z"},  {18, "1"},
        {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"}, {29, "0"},
    };
    return names;
}

}

// These pass rejection against one another: the four key codes differ and none is in
// digitKeyCodes.
const HotkeyCombo::Map& HotkeyPolicy::defaults()
{
    static const HotkeyCombo::Map combos = {
        {HotkeyAction::openPopup, {9, ctrl | super}},
        {HotkeyAction::quickEdit, {7, ctrl | super}},
        {HotkeyAction::pasteBoard, {11, ctrl | super}},
        {HotkeyAction::library, {37, ctrl | super}},
    };
    return combos;
}

// The same ten codes that letters() names 1 to 9 and 0; the two lists are kept in step by hand.
const std::set<std::uint16_t>& HotkeyPolicy::digitKeyCodes()
{
    static const std::set<std::uint16_t> codes = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
    return codes;
}

// The order comes from modifierTable, not from the bit values, and bits outside the table are
// ignored: 0x120000 gives "Ctrl+Shift", 0 gives an empty string.
std::string HotkeyPolicy::modifierNames(std::uint64_t bits)
{
    std::string text;
    for (const auto& [bit, name] : modifierTable) {
        if ((bits & bit) == 0)
            continue;
        if (!text.empty())
            text += '+';
        text += name;
    }
    return text;
}

std::string HotkeyPolicy::Rejection::message() const
{
    switch (kind) {
    case Kind::alreadyUsed:
        // An alreadyUsed value without a holder gets a blank name here, since dereferencing an
        // empty optional is undefined.
        return "That's already " + std::string(holder ? title(*holder) : "") + ". Pick another.";
    case Kind::needsModifier:
        return "Hold " + modifierNames(ctrl) + ", " + modifierNames(super) + " or " + modifierNames(alt)
               + " as part of the shortcut, or it will fire while you type.";
    case Kind::commandAloneIsTakenByApps:
        return modifierNames(ctrl) + " with one key is usually the app you're in. Add " + modifierNames(super) + " or "
               + modifierNames(alt) + " as well.";
    case Kind::reservedForPasteDigits:
        return modifierNames(ctrl | super) + " with a number pastes that recent clip. Pick another key.";
    }
    return {};
}

std::optional<HotkeyPolicy::Rejection> HotkeyPolicy::rejection(const HotkeyCombo& combo, HotkeyAction action,
                                                               const HotkeyCombo::Map& existing)
{
    const bool functionKey = isFunctionKey(combo.keyCode);
    // Shift is left out of the mask, so Shift+A is refused like a plain A, while a bare F5 passes.
    if ((combo.modifiers & (ctrl | super | alt)) == 0 && !functionKey)
        return Rejection::of(Rejection::Kind::needsModifier);
    // An exact comparison: Ctrl+C is refused, but Ctrl+Alt+C has a further bit and goes on to the
    // next test.
    if (combo.modifiers == ctrl && !functionKey)
        return Rejection::of(Rejection::Kind::commandAloneIsTakenByApps);
    // The action's own entry is skipped, so giving an action the combo it already has is no
    // conflict.
    for (const auto& [other, held] : existing) {
        if (other != action && held == combo)
            return Rejection::alreadyUsed(other);
    }
    // Only exactly Ctrl+Super is reserved. Coming after the loop, this lets a digit combo held by
    // another action be reported as alreadyUsed.
    if (combo.modifiers == (ctrl | super) && digitKeyCodes().contains(combo.keyCode))
        return Rejection::of(Rejection::Kind::reservedForPasteDigits);
    return std::nullopt;
}

bool HotkeyPolicy::isFunctionKey(std::uint16_t keyCode) { return functionKeys().contains(keyCode); }

// No code appears in two tables, so the search order doesn't affect the result. A code in none of
// them, such as 200, becomes "Key 200".
std::string HotkeyPolicy::keyName(std::uint16_t keyCode)
{
    for (const KeyNames* table : {&functionKeys(), &specialKeys(), &letters()}) {
        const auto found = table->find(keyCode);
        if (found != table->end())
            return found->second;
    }
    return "Key " + std::to_string(keyCode);
}

std::string HotkeyPolicy::display(const HotkeyCombo& combo)
{
    const std::string names = modifierNames(combo.modifiers);
    // Key 9 with Ctrl and Super gives "Ctrl+Super+V"; key 122 alone gives "F1" with no leading
    // plus.
    return names.empty() ? keyName(combo.keyCode) : names + "+" + keyName(combo.keyCode);
}

}
