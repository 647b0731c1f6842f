#pragma once
#include <cstdint>

namespace morvel {

// Posts key presses to the window that has the keyboard, as if they were typed.
class KeyPoster {
public:
    virtual ~KeyPoster() = default;
    // One press and release of the key (a stored key code: 9 is V, 36 Return, 53 Escape) with
    // the modifiers (KeyModifiers bits) held around it. Keys it cannot post are skipped.
    virtual void post(std::uint16_t keyCode, std::uint64_t modifiers) = 0;
};

}
