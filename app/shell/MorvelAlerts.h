#pragma once
#include <optional>

namespace morvel {

class Clock;

// The bookkeeping of alerts that run above our panels: while one runs, and for half a second
// after, the popup does not close itself when it loses the keyboard. Main thread only.
struct MorvelAlerts {
    static int depth();
    static std::optional<double> lastEnded();
    // An alert runs, a modal window is up, or the last alert ended less than 0.5 s ago.
    static bool askingOrJustAsked();

    // Around each alert of runAlertAbovePanels.
    static void began();
    static void ended();

    // The clock of lastEnded (the system clock unless a test sets another; nullptr restores it).
    static void useClock(const Clock* clock);
    static const Clock& clock();
    // Forgets every alert (tests).
    static void reset();
};

}
