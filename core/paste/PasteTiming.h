#pragma once

namespace morvel {

// Timings of handing the keyboard back to the target and posting the paste chord (seconds).
struct PasteTiming {
    static constexpr double fastClose = 0.08;
    static constexpr double pollInterval = 0.01;
    static constexpr double settle = 0.05;
    static constexpr double focusTimeout = 0.4;
    static constexpr double typicalDelay = 0.14;

    // Whether the target is ready for the keystroke, `waited` seconds after the pick.
    static bool ready(bool popupHoldsKeyboard, bool targetIsFrontmost, double waited)
    {
        if (waited >= focusTimeout)
            return true;
        return targetIsFrontmost && !popupHoldsKeyboard;
    }
};

}
