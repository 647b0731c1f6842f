#pragma once
#include <cstdint>

namespace morvel {

// The modifier keys the user holds down right now.
class ModifierState {
public:
    virtual ~ModifierState() = default;
    // KeyModifiers bits of the keys held (pressed or latched); lock keys never count.
    virtual std::uint64_t heldModifiers() = 0;
};

}
