#pragma once
#include <QRectF>
#include <QRegion>
#include <QWindow>
#include <optional>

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
    // Gives the window the X input focus directly, for a window manager that did not answer
    // activate(). The window must be mapped.
    static void focus(WId window);
    // Whether the window has the X input focus (nothing without an X display).
    static std::optional<bool> hasInputFocus(WId window);
    // A rounded rectangle as a window's shape: without a compositor a see-through corner shows
    // black, so the corners are cut by the shape instead.
    static QRegion roundedShape(const QRectF& bounds, double radius);
};

}
