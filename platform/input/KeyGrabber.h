#pragma once
#include <cstdint>
#include <functional>

namespace morvel {

// System-wide shortcuts: a key with modifiers that reaches this program whichever window is in
// front. Each grab carries the caller's id, which comes back with every press.
class KeyGrabber {
public:
    // Modifier bits of a grab.
    enum Modifier : unsigned { ctrl = 1, super = 2, alt = 4, shift = 8 };
    // Status of a grab: 0 when it holds, else the windowing system's error code.
    static constexpr int badAccess = 10;  // another program holds the combination
    static constexpr int badValue = 2;    // no such key

    virtual ~KeyGrabber() = default;
    // Grabs the key at the position of the macOS virtual key code with exactly these modifiers
    // (the lock keys do not matter). An id grabbed before is released first.
    virtual int grab(std::uint32_t id, std::uint16_t virtualKeyCode, unsigned modifiers) = 0;
    // Unknown ids are ignored.
    virtual void ungrab(std::uint32_t id) = 0;
    // Called on the main thread once per press (a held key does not repeat), with the press's
    // server time, which a window shown in answer needs to take the focus.
    virtual void setPressedHandler(std::function<void(std::uint32_t id, unsigned long time)> handler) = 0;
};

}
