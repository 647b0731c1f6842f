#pragma once
#include <functional>

namespace morvel {

// Whether a person is at the computer: the session's lock and screen saver, the display's power
// and the time since the last input. Read when needed; changes that bring a person back are told.
class Presence {
public:
    struct State {
        bool screenLocked = false;
        bool displayAsleep = false;
        double idleSeconds = 0;
        bool operator==(const State&) const = default;
    };
    // woke: the system resumed from sleep; sessionActive: our session became the active one again;
    // unlocked: the screen lock or screen saver went away.
    enum class Event { woke, sessionActive, unlocked };

    virtual ~Presence() = default;
    // Unlocked, awake and just used where a source is missing.
    virtual State state() const = 0;
    virtual void onEvent(std::function<void(Event)> handler) = 0;
};

}
