#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The child of the root that holds the window: its frame, or the window itself; 0 when it is gone.
Window topLevelOf(Display* d, Window window)
{
    Window current = window;
    // A frame is a few windows deep at most.
    for (int depth = 0; depth < 8; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, current, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return current;
        current = parent;
    }
    return current;
}

}

void WindowSystem::prepareFloatingPanel(QWindow& window)
{
    Display* d = display();
    if (!d)
        return;
    const Window id = window.winId();
    // Every desktop: the window manager reads this when the window is mapped.
    const long allDesktops = 0xFFFFFFFF;
    XChangeProperty(d, id, XInternAtom(d, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    // Qt adds its own states (above, for one) to these when it maps the window.
    const Atom states[] = {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False),
                           XInternAtom(d, "_NET_WM_STATE_STICKY", False)};
    XChangeProperty(d, id, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 3);
    XFlush(d);
}

void WindowSystem::activate(WId window, unsigned long time)
{
    Display* d = display();
    if (!d || window == 0)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: a pager
    event.xclient.data.l[1] = static_cast<long>(time);
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

void WindowSystem::focus(WId window)
{
    Display* d = display();
    if (!d || window == 0)
        return;
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XFlush(d);
}

bool WindowSystem::startMove(QWindow& window, QPointF pressedAt)
{
    Display* d = display();
    if (!d || !window.handle())
        return false;
    // Only a window manager that says it moves windows on request.
    const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool supported = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data)
            == Success
        && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        supported = std::find(atoms, atoms + count, moveResize) != atoms + count;
    }
    if (data)
        XFree(data);
    if (!supported)
        return false;
    // The button already up (the press and the moves reached us late): the drag is over. A window
    // manager would take it all the same and leave the window following the pointer until a click.
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &buttons)
        || (buttons & Button1Mask) == 0)
        return false;
    // The button's grab is ours until the window manager takes the pointer.
    XUngrabPointer(d, CurrentTime);
    const double ratio = window.devicePixelRatio();
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.winId();
    event.xclient.message_type = moveResize;
    event.xclient.format = 32;
    event.xclient.data.l[0] = std::lround(pressedAt.x() * ratio);
    event.xclient.data.l[1] = std::lround(pressedAt.y() * ratio);
    event.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    event.xclient.data.l[3] = 1;  // the first button
    event.xclient.data.l[4] = 1;  // asked by an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
    return true;
}

std::optional<bool> WindowSystem::hasInputFocus(WId window)
{
    Display* d = display();
    if (!d)
        return std::nullopt;
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(d, &focus, &revertTo);
    return focus == window;
}

std::vector<WId> WindowSystem::stackingOrder(const std::vector<WId>& windows)
{
    Display* d = display();
    if (!d)
        return {};
    std::vector<std::pair<Window, WId>> tops;
    for (const WId window : windows) {
        XWindowAttributes attributes{};
        if (window != 0 && XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable)
            tops.emplace_back(topLevelOf(d, window), window);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return {};
    std::vector<WId> order;
    for (unsigned int i = 0; i < count; ++i) {
        for (const auto& [top, window] : tops) {
            if (top == children[i])
                order.push_back(window);
        }
    }
    if (children)
        XFree(children);
    return order;
}

void WindowSystem::stackBelow(WId window, WId above)
{
    Display* d = display();
    if (!d || window == 0 || above == 0)
        return;
    const Window sibling = topLevelOf(d, above);
    if (sibling == 0 || sibling == window)
        return;
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Below;
    XConfigureWindow(d, window, CWSibling | CWStackMode, &changes);
    XFlush(d);
}

QRegion WindowSystem::roundedShape(const QRectF& bounds, double radius)
{
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);
    return QRegion(outline.toFillPolygon().toPolygon());
}

}
