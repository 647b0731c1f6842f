#pragma once
#include "core/hotkeys/HotkeyCombo.h"
#include <cstdint>

namespace morvel {

// Holds the paste chord back while the user still holds a modifier, for at most maxWait.
// Flags use the stored modifier bits; Caps Lock, NumLock and the rest never block.
struct PasteModifierGuard {
    static constexpr std::uint64_t blocking = HotkeyCombo::Modifier::all;
    static constexpr double maxWait = 8.0;
    static constexpr double pollInterval = 0.015;
    static constexpr double settle = 0.05;

    static bool mustWait(std::uint64_t heldFlags) { return (heldFlags & blocking) != 0; }

    // `waited`: seconds since the modifier wait began.
    static bool shouldPasteNow(std::uint64_t heldFlags, double waited)
    {
        return waited >= maxWait || !mustWait(heldFlags);
    }
};

}
