/*
 * Reports whatever modifier bits the test last stored, zero at first.
 */
#pragma once
#include "platform/input/ModifierState.h"

namespace morvel {

class FakeModifierState final : public ModifierState {
public:
    std::uint64_t heldModifiers() override { return held; }
    std::uint64_t held = 0;
};

}
