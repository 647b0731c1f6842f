#pragma once
#include "platform/windows/ActiveWindowTracker.h"

#include <QRect>
#include <cstdint>
#include <vector>

namespace morvel {

// A window on the screen as the window list gives it.
struct ListedWindow {
    WindowInfo info;
    // 0 for ordinary program windows (and their dialogs); anything else for docks, panels, menus,
    // the desktop, splash screens and tool palettes.
    std::int64_t layer = 0;
    // In Qt's global logical coordinates, with the window manager's frame.
    QRect frame;
    bool operator==(const ListedWindow&) const = default;
};

// The windows the user can see on the current desktop, frontmost first.
class WindowList {
public:
    virtual ~WindowList() = default;
    virtual std::vector<ListedWindow> frontToBack() = 0;
};

}
