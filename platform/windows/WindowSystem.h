#pragma once
#include <QRectF>
#include <QRegion>
#include <QWindow>
#include <optional>
#include <vector>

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
    // Hands a drag of the window to the window manager (_NET_WM_MOVERESIZE) as though it had started
    // where the button was pressed (global, in Qt's coordinates), so the spot pressed stays under
    // the pointer however far it has gone since. False without a window manager that moves windows,
    // or when the first button is no longer held (the drag ended before it could be handed over).
    static bool startMove(QWindow& window, QPointF pressedAt);
    // Whether the window has the X input focus (nothing without an X display).
    static std::optional<bool> hasInputFocus(WId window);
    // The windows (mapped ones: others are left out) in the order they stand on the screen, bottom
    // first, each counted where its top-level window stands (the frame a window manager put around it).
    static std::vector<WId> stackingOrder(const std::vector<WId>& windows);
    // Puts a window outside the window manager (override-redirect) right below another window's
    // top-level window. A window manager keeps its own windows under such windows: this is how one of
    // them goes under a managed window.
    static void stackBelow(WId window, WId above);
    // A rounded rectangle as a window's shape: without a compositor a see-through corner shows
    // black, so the corners are cut by the shape instead.
    static QRegion roundedShape(const QRectF& bounds, double radius);
};

}
