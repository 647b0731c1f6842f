/*
 * Keeps track of the active window and of the last one that belonged to another process. A socket
 * notifier wakes readEvents() when the X connection has data; it drains the queue and, if the
 * root's active-window property changed, has noteActive() look the window up. The same draining
 * records the latest event time, which activate() later sends along with its request to the window
 * manager.
 */
#include "platform/windows/EwmhActiveWindowTracker.h"

#include "platform/x11/X11QueuedEvents.h"
#include "platform/windows/X11WindowDescription.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace morvel {

namespace {

// A window may close between the event and our reads of it; X errors from our own connection are
// expected then and are ignored, everything else goes to the handler that was installed before.
XErrorHandler previousHandler = nullptr;
Display* trackerDisplay = nullptr;

// The handler is process-wide, and Xlib's default one ends the program, so a window closing during
// a read would be fatal without this.
int ignoreOwnErrors(Display* display, XErrorEvent* error)
{
    if (display == trackerDisplay || !previousHandler)
        return 0;
    return previousHandler(display, error);
}

}

EwmhActiveWindowTracker::EwmhActiveWindowTracker(QObject* parent) : QObject(parent)
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return;
    trackerDisplay = display_;
    previousHandler = XSetErrorHandler(ignoreOwnErrors);
    activeAtom_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
    XFlush(display_);
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EwmhActiveWindowTracker::readEvents);
    // No event announces the window that was active before we started listening.
    noteActive();
}

EwmhActiveWindowTracker::~EwmhActiveWindowTracker()
{
    // Must go before the connection closes, since it watches that connection's socket.
    delete notifier_;
    if (display_)
        XCloseDisplay(display_);
}

void EwmhActiveWindowTracker::readEvents()
{
    bool activeChanged = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == PropertyNotify) {
            lastEventTime_ = event.xproperty.time;
            if (event.xproperty.atom == activeAtom_)
                activeChanged = true;
        }
    }
    // Looked up once after the loop, so a burst of changes costs one set of reads and gives the
    // latest window.
    if (activeChanged)
        noteActive();
}

std::optional<WindowInfo> EwmhActiveWindowTracker::previousForeignWindow()
{
    // Takes in changes that have arrived but that the event loop has not delivered yet.
    if (display_)
        readEvents();
    return previousForeign_;
}

void EwmhActiveWindowTracker::noteActive()
{
    auto active = activeWindow();
    // With our own window active, or none, the earlier foreign window is kept.
    if (active && active->pid != static_cast<long long>(::getpid()))
        previousForeign_ = active;
}

std::optional<WindowInfo> EwmhActiveWindowTracker::activeWindow()
{
    if (!display_)
        return std::nullopt;
    const auto active =
        X11WindowDescription::longs(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    const unsigned long window = active.empty() ? 0 : active.front();
    auto info =
        window == 0 ? std::nullopt : std::optional(X11WindowDescription::describe(display_, window, desktopApps_));
    // The reads above wait for replies and can pull events into Xlib's queue meanwhile. The socket
    // then shows nothing to read, so the notifier alone would leave them there.
    X11QueuedEvents::readLater(display_, this, &EwmhActiveWindowTracker::readEvents);
    return info;
}

void EwmhActiveWindowTracker::activate(const WindowInfo& window)
{
    if (!display_ || window.id == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = activeAtom_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // a pager's request
    event.xclient.data.l[1] = static_cast<long>(lastEventTime_);
    // Sent to the root with these masks because that is where the window manager listens; it
    // decides whether to act, and no result comes back.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

}
