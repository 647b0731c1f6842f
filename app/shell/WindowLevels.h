#pragma once

class QWindow;

namespace morvel {

// The window levels of our panels. Above normal a window floats over other programs' windows
// (_NET_WM_STATE_ABOVE); among ours, a higher level stands above a lower one, and within a level
// the window put in front last stands on top.
struct WindowLevels {
    static constexpr int normal = 0;
    static constexpr int floating = 3;
    static constexpr int modalPanel = 8;
    static constexpr int status = 25;
    static constexpr int popUpMenu = 101;

    // Keeps the level on the window and sets its floating flag (also while it is shown).
    static void set(QWindow& window, int level);
    static int level(const QWindow& window);
    // The window was shown or brought forward: it goes above the others of its level, and every
    // one of ours is put in its place (restack).
    static void orderFront(QWindow& window);
    // The same without restacking: the window came in front by other means (the user activated it).
    static void markInFront(QWindow& window);
    // Raises our visible windows that have a level, in the order above. A window outside the window
    // manager (override-redirect) goes right below the first managed window that must stand above
    // it, since a window manager keeps its own windows under such windows.
    static void restack();
    // Whether our visible windows with a level stand on the screen in the order above.
    static bool ordered();
};

}
