#pragma once
#include <QWindow>

namespace morvel {

// What our panels ask of the window manager beyond Qt's flags. Everything is a no-op without an X
// display (offscreen tests).
struct WindowSystem {
    // Before the window is shown: on every desktop, and no entry in task bars and pagers.
    static void prepareFloatingPanel(QWindow& window);
    // Asks the window manager to make the window the active one, as a pager or a task bar does
    // (which window managers honour over focus-stealing prevention), with the server time of the
    // user's action (0: now).
    static void activate(WId window, unsigned long time = 0);
};

}
