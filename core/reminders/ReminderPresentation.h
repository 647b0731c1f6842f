#pragma once

namespace morvel {

// How a reminder that needs showing reaches the person: an in-app card, a system
// notification, or not yet.
struct ReminderPresentation {
    static constexpr double idleLimit = 120;

    enum class Surface { card, notification, wait };

    struct Situation {
        bool atMac = false;
        bool inFocus = false;
        bool presenting = false;
        bool popupOpen = false;
        bool jotOpen = false;
        bool cardsOff = false;

        bool operator==(const Situation&) const = default;
    };

    // A card never covers the open popup or jot panel: the reminder waits instead.
    static Surface surface(const Situation& situation);
    // Whether the person is at the computer: unlocked, awake, and input within the idle limit.
    static bool atMac(bool screenLocked, bool displayAsleep, double idleSeconds);
};

}
