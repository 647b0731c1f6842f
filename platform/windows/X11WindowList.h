#pragma once
#include "platform/windows/DesktopApps.h"
#include "platform/windows/WindowList.h"

#include <memory>

typedef struct _XDisplay Display;

namespace morvel {

class X11ErrorTrap;

// The managed windows in the window manager's stacking order (_NET_CLIENT_LIST_STACKING), over an
// X connection of its own; an empty list without an X display. Windows that are not mapped, are
// minimised, sit on another desktop or name no process are left out. Frames come in device
// pixels and are divided by the primary screen's pixel ratio. Main thread only.
class X11WindowList final : public WindowList {
public:
    X11WindowList();
    ~X11WindowList() override;
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    std::vector<ListedWindow> frontToBack() override;

private:
    Display* display_ = nullptr;
    std::unique_ptr<X11ErrorTrap> errors_;
    DesktopApps desktopApps_;
};

}
