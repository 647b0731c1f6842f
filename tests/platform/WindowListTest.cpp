/*
 * Opens real windows on a separate X connection and checks how X11WindowList reports them: order,
 * frame, layer, title, class and process id. OtherProgram plays the peer that creates, moves,
 * raises and unmaps windows, and it also measures the frame the test expects. The window manager
 * acts on its own time, so the first test polls frontToBack through waitUntil until the list
 * agrees with frameOf, then checks that same snapshot. The second test builds a list while DISPLAY
 * names an unreachable server.
 */
#include "platform/windows/X11WindowList.h"
#include "tests/platform/WaitUntil.h"

#include <QGuiApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// Windows of another program, made on a connection of their own and managed by the window manager.
class OtherProgram {
public:
    // A failed connection leaves display_ null, and the other methods use it unchecked, so
    // connected() has to be asked first.
    OtherProgram() : display_(XOpenDisplay(nullptr)) {}
    // Closing the connection also makes the server destroy the windows opened on it, so no window
    // needs its own cleanup.
    ~OtherProgram()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool connected() const { return display_; }

    Window open(const char* name, long pid, QRect at, const char* type = nullptr)
    {
        const Window window =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), at.x(), at.y(),
                                static_cast<unsigned>(at.width()), static_cast<unsigned>(at.height()), 0, 0, 0xFFFFFF);
        XChangeProperty(display_, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name), static_cast<int>(std::strlen(name)));
        XClassHint hint{const_cast<char*>(name), const_cast<char*>("WindowListPeer")};
        XSetClassHint(display_, window, &hint);
        // Xlib takes 32-bit property items as an array of long, even where long has 64 bits, hence
        // the type of pid. Zero leaves the property out.
        if (pid != 0)
            XChangeProperty(display_, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&pid), 1);
        if (type) {
            Atom typeAtom = atom(type);
            XChangeProperty(display_, window, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&typeAtom), 1);
        }
        XMapRaised(display_, window);
        // Xlib buffers requests; without the sync, another connection could look before the server
        // has seen them. It does not wait for the window manager to frame the window.
        XSync(display_, False);
        return window;
    }

    void move(Window window, int x, int y)
    {
        XMoveWindow(display_, window, x, y);
        XSync(display_, False);
    }

    void raise(Window window)
    {
        XRaiseWindow(display_, window);
        XSync(display_, False);
    }

    // Only unmaps: the window itself exists until the connection closes.
    void close(Window window)
    {
        XUnmapWindow(display_, window);
        XSync(display_, False);
    }

    // The window manager's frame around a window (its parent), outer border included.
    QRect frameOf(Window window)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // Until the window manager has reparented the window, its parent is the root and the
        // result is the whole screen.
        XQueryTree(display_, window, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, parent, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        const int border = attributes.border_width;
        // A window's origin lies inside its border, so the outer corner is at minus the border.
        // With a border of 2, a width of 304 becomes 308.
        XTranslateCoordinates(display_, parent, root, -border, -border, &x, &y, &child);
        return {x, y, attributes.width + 2 * border, attributes.height + 2 * border};
    }

private:
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    Display* display_;
};

// The pointer goes into the given vector and is valid only until that is reassigned; null if the
// window is not listed.
const ListedWindow* find(const std::vector<ListedWindow>& windows, Window window)
{
    const auto found = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.info.id == window; });
    return found == windows.end() ? nullptr : &*found;
}

TEST(WindowListTest, FrontToBackWithFrames)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    const Window back = other.open("back", 4242, {0, 0, 300, 200});
    const Window front = other.open("front", 4343, {0, 0, 300, 200});
    const Window dock = other.open("dock", 4444, {0, 0, 400, 24}, "_NET_WM_WINDOW_TYPE_DOCK");
    const Window anonymous = other.open("anonymous", 0, {0, 0, 100, 100});
    other.move(back, 100, 120);
    other.move(front, 250, 200);
    other.raise(front);

    X11WindowList list;
    std::vector<ListedWindow> windows;
    // Managed, framed, moved and raised.
    const bool settled = waitUntil([&] {
        windows = list.frontToBack();
        const auto* b = find(windows, back);
        const auto* f = find(windows, front);
        // Both pointers go into the same vector, so the lower address is the window nearer the
        // front.
        return b && f && find(windows, dock) && f < b && f->frame == other.frameOf(front)
               && b->frame == other.frameOf(back) && b->frame.contains(QPoint(110, 130));
    });
    ASSERT_TRUE(settled) << windows.size() << " windows";
    const auto* b = find(windows, back);
    const auto* f = find(windows, front);
    EXPECT_EQ(f->info.pid, 4343);
    EXPECT_EQ(f->info.title, QStringLiteral("front"));
    EXPECT_EQ(f->info.wmClassInstance, QStringLiteral("front"));
    EXPECT_EQ(f->layer, 0);
    EXPECT_EQ(b->layer, 0);
    // The frame holds the title bar and borders around the 300 × 200 client.
    EXPECT_GT(f->frame.height(), 200);
    // Equality is allowed, as a frame may have no side borders.
    EXPECT_GE(f->frame.width(), 300);
    EXPECT_NE(find(windows, dock)->layer, 0);
    EXPECT_FALSE(find(windows, anonymous));  // names no process

    other.close(front);
    EXPECT_TRUE(waitUntil([&] { return !find(list.frontToBack(), front); }));
}

TEST(WindowListTest, NoDisplayNoWindows)
{
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":65000");
    X11WindowList list;
    // Restored before the list is queried: a list built without a connection is expected to stay
    // empty even when DISPLAY is valid again.
    qputenv("DISPLAY", display);
    EXPECT_TRUE(list.frontToBack().empty());
}

}
}
