#pragma once
#include "core/hotkeys/HotkeyAction.h"
#include "core/tips/HelperTip.h"

#include <set>

namespace morvel {

// The windows of the application that are built so far. Until a window is, whatever would open it
// shows disabled (the status menu, the popup's header buttons and card menu), its helper tip is not
// offered and its hotkey is not grabbed from the other programs. The delegate hands the one value to
// the tray, the popup and the hotkeys; the change that builds a window switches its entry on.
struct AppWindows {
    bool library = false;  // All Clips
    bool quickEdit = false;
    bool jot = false;
    bool settings = false;

    // Whether a press of the action's hotkey has something to open.
    bool answers(HotkeyAction action) const;
    // The helper tips that would advertise a window that is not built.
    std::set<HelperTip> unavailableTips() const;
};

}
