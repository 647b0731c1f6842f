#pragma once
#include "platform/input/ModifierState.h"

namespace morvel {

// The keyboard's modifier state from XKB on the application's X connection: the pressed and
// latched modifiers only (Caps Lock and Num Lock are locked ones and never count). Alt and Super
// are found through the modifier map, since their ModN differs between setups.
class XkbModifierState final : public ModifierState {
public:
    std::uint64_t heldModifiers() override;
};

}
