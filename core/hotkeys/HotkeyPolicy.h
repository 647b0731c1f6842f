#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/hotkeys/HotkeyAction.h"
#include "core/hotkeys/HotkeyCombo.h"

namespace morvel {

// Factory shortcuts, the rules that refuse a combo, and how a combo is shown. Key codes are the
// stored macOS codes; names shown to the user are the Linux ones (Ctrl, Super, Alt, Shift).
struct HotkeyPolicy {
    struct Rejection {
        enum class Kind { alreadyUsed, needsModifier, commandAloneIsTakenByApps, reservedForPasteDigits };
        Kind kind = Kind::needsModifier;
        // The action that holds the combo, for alreadyUsed.
        std::optional<HotkeyAction> holder;

        static Rejection alreadyUsed(HotkeyAction action) { return {Kind::alreadyUsed, action}; }
        static Rejection of(Kind kind) { return {kind, std::nullopt}; }
        std::string message() const;
        bool operator==(const Rejection&) const = default;
    };

    static const HotkeyCombo::Map& defaults();
    // Key codes of the digit row 1 to 9 and 0, which paste a recent clip with Ctrl+Super.
    static const std::set<std::uint16_t>& digitKeyCodes();

    static std::optional<Rejection> rejection(const HotkeyCombo& combo, HotkeyAction action,
                                              const HotkeyCombo::Map& existing);
    static bool isFunctionKey(std::uint16_t keyCode);
    static std::string keyName(std::uint16_t keyCode);
    static std::string display(const HotkeyCombo& combo);
    // The names of the modifiers in `bits`, in display order, joined by "+".
    static std::string modifierNames(std::uint64_t bits);
};

}
