#pragma once
#include "platform/input/KeyGrabber.h"

#include <map>
#include <set>
#include <utility>

namespace morvel {

// Grabs in a table; `taken` lists the combinations another program holds.
class FakeKeyGrabber final : public KeyGrabber {
public:
    struct Combo {
        std::uint16_t key = 0;
        unsigned modifiers = 0;
        auto operator<=>(const Combo&) const = default;
    };

    int grab(std::uint32_t id, std::uint16_t virtualKeyCode, unsigned modifiers) override
    {
        ungrab(id);
        ++grabCalls;
        if (taken.contains({virtualKeyCode, modifiers}))
            return badAccess;
        grabs[id] = {virtualKeyCode, modifiers};
        return 0;
    }
    void ungrab(std::uint32_t id) override { grabs.erase(id); }
    void setPressedHandler(std::function<void(std::uint32_t, unsigned long)> handler) override
    {
        pressed = std::move(handler);
    }

    // A press of the combination, as the X server would report it to the grab holding it.
    bool press(Combo combo, unsigned long time = 0)
    {
        for (const auto& [id, held] : grabs) {
            if (held == combo && pressed) {
                pressed(id, time);
                return true;
            }
        }
        return false;
    }

    std::map<std::uint32_t, Combo> grabs;
    std::set<Combo> taken;
    int grabCalls = 0;
    std::function<void(std::uint32_t, unsigned long)> pressed;
};

}
