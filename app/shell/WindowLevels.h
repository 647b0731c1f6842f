#pragma once

class QWindow;

namespace morvel {

// The window levels of our panels. Above normal a window floats over other programs' windows
// (_NET_WM_STATE_ABOVE); among ours, the higher level is raised last whenever one is shown.
struct WindowLevels {
    static constexpr int normal = 0;
    static constexpr int floating = 3;
    static constexpr int modalPanel = 8;
    static constexpr int status = 25;
    static constexpr int popUpMenu = 101;

    // Keeps the level on the window and sets its floating flag (also while it is shown).
    static void set(QWindow& window, int level);
    static int level(const QWindow& window);
    // Raises our visible windows that have a level, in ascending order of level.
    static void restack();
};

}
