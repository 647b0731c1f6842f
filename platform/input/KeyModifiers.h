#pragma once
#include <cstdint>

namespace morvel {

// The modifier bits of stored key events, as the platform layer reads and posts them (the same
// values as the core's HotkeyCombo::Modifier).
struct KeyModifiers {
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t super = 0x40000;
    static constexpr std::uint64_t alt = 0x80000;
    static constexpr std::uint64_t ctrl = 0x100000;
};

}
