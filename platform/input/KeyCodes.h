#pragma once
#include <cstdint>
#include <optional>

namespace morvel {

// Stored shortcuts name keys by the macOS virtual key codes of the US keyboard; X names them by
// the keycode of a key's position (evdev code + 8). One table between the two, by position, so a
// shortcut stays on the same key whatever layout is active.
struct KeyCodes {
    static std::optional<int> xKeycode(std::uint16_t virtualKeyCode);
    static std::optional<std::uint16_t> virtualKeyCode(int xKeycode);
};

}
