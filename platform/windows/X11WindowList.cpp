/*
 * Takes a fresh snapshot of the managed windows on each frontToBack() call: it reads the stacking
 * list from the root, walks it from the top, drops windows in the order of the checks below, and
 * works out frame, program and layer for the rest. A window can vanish between two requests. The
 * trap in errors_ then absorbs the X error, and the failed call or empty property decides what
 * happens to that window.
 */
#include "platform/windows/X11WindowList.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/windows/X11WindowDescription.h"

#include <QGuiApplication>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <array>

namespace morvel {

namespace {

// The _NET_WM_DESKTOP value of a window shown on every desktop.
constexpr unsigned long allDesktops = 0xFFFFFFFF;

bool contains(const std::vector<unsigned long>& items, unsigned long item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Program windows and their dialogs are layer 0. The first type the window names that is one of
// the standard ones decides; types of a desktop's own (listed before the standard one) are passed over.
std::int64_t layerOf(Display* display, Window window)
{
    // These types give layer 1. A window listing an unknown type and then DOCK gets 1, one listing
    // NORMAL and then DOCK gets 0, and one with no known type counts as a program window.
    static constexpr std::array others{
        "_NET_WM_WINDOW_TYPE_DESKTOP",       "_NET_WM_WINDOW_TYPE_DOCK",       "_NET_WM_WINDOW_TYPE_TOOLBAR",
        "_NET_WM_WINDOW_TYPE_MENU",          "_NET_WM_WINDOW_TYPE_UTILITY",    "_NET_WM_WINDOW_TYPE_SPLASH",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
        "_NET_WM_WINDOW_TYPE_NOTIFICATION",  "_NET_WM_WINDOW_TYPE_COMBO",      "_NET_WM_WINDOW_TYPE_DND"};
    const Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    for (const unsigned long type : X11WindowDescription::longs(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
        if (type == normal || type == dialog)
            return 0;
        for (const char* other : others)
            if (type == XInternAtom(display, other, False))
                return 1;
    }
    return 0;
}

}

X11WindowList::X11WindowList() : display_(XOpenDisplay(nullptr))
{
    if (display_)
        errors_ = std::make_unique<X11ErrorTrap>(display_);
}

X11WindowList::~X11WindowList()
{
    // The trap goes while the connection is still open; left to the member's own destruction, its
    // entry would outlast the display it is filed under.
    errors_.reset();
    if (display_)
        XCloseDisplay(display_);
}

std::vector<ListedWindow> X11WindowList::frontToBack()
{
    if (!display_)
        return {};
    const Window root = DefaultRootWindow(display_);
    const auto stacking = X11WindowDescription::longs(display_, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const auto currentDesktop = X11WindowDescription::longs(display_, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary ? primary->devicePixelRatio() : 1.0;

    std::vector<ListedWindow> windows;
    // The stacking list runs from the bottom up.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const Window window = *it;
        XWindowAttributes attributes{};
        // The call returns 0 for a window that is gone. IsViewable also requires every ancestor to
        // be mapped.
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        const auto desktop = X11WindowDescription::longs(display_, window, "_NET_WM_DESKTOP", XA_CARDINAL);
        // The window is dropped only when both desktops are known and differ; if either property
        // is missing, it stays.
        if (!desktop.empty() && !currentDesktop.empty() && desktop.front() != currentDesktop.front()
            && desktop.front() != allDesktops)
            continue;
        // Checked besides map_state, because a window manager may keep a minimised window mapped.
        if (contains(X11WindowDescription::longs(display_, window, "_NET_WM_STATE", XA_ATOM), hidden))
            continue;
        // The outer corner of the window's own border, then the frame the window manager put around it.
        const int border = attributes.border_width;
        int x = 0;
        int y = 0;
        Window child = 0;
        // A window's origin lies inside its border, so the outer corner is at minus the border
        // width. With a border of 1, a width of 800 becomes 802 below.
        if (!XTranslateCoordinates(display_, window, root, -border, -border, &x, &y, &child))
            continue;
        QRect frame(x, y, attributes.width + 2 * border, attributes.height + 2 * border);
        if (const auto extents = X11WindowDescription::longs(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            extents.size() == 4) {
            const auto side = [&](std::size_t i) { return static_cast<int>(extents[i]); };
            // The property's order is left, right, top, bottom, while adjust() takes left, top,
            // right, bottom. Extents of 4, 4, 30, 4 turn (100, 130) 800x600 into (96, 100)
            // 808x634. Without the property the frame stays the bordered window.
            frame.adjust(-side(0), -side(2), side(1), side(3));  // left, right, top, bottom
        }
        WindowInfo info = X11WindowDescription::describe(display_, window, desktopApps_);
        if (info.pid == 0)
            continue;
        // At a ratio of 2, (96, 100) 808x634 becomes (48, 50) 404x317. The division is done in
        // doubles and rounded once, at the end.
        const QRectF logical(frame.x() / ratio, frame.y() / ratio, frame.width() / ratio, frame.height() / ratio);
        windows.push_back({std::move(info), layerOf(display_, window), logical.toRect()});
    }
    return windows;
}

}
