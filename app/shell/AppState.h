#pragma once
#include "app/shell/Published.h"

namespace morvel {

// State the popup's controller and the popup view share; nothing of it is stored.
struct AppState {
    // True while the popup is pinned open as a floating board.
    Published<bool> isPinned{false};
    // True while the popup is in its multi-select mode; read when deciding whether the user is
    // still busy with the open popup.
    bool popupMultiSelecting = false;
};

}
