#include "platform/windows/EwmhActiveWindowTracker.h"

#include "platform/X11QueuedEvents.h"
#include "platform/windows/DesktopApps.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace morvel {

namespace {

// A window may close between the event and our reads of it; X errors from our own connection are
// expected then and are ignored, everything else goes to the handler that was installed before.
XErrorHandler previousHandler = nullptr;
Display* trackerDisplay = nullptr;

int ignoreOwnErrors(Display* display, XErrorEvent* error)
{
    if (display == trackerDisplay || !previousHandler)
        return 0;
    return previousHandler(display, error);
}

// One property of a window as raw items; empty when absent.
std::vector<unsigned char> windowProperty(Display* display, Window window, Atom name, Atom type, int& format,
                                          unsigned long& count)
{
    Atom actualType = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format, &count, &remaining, &data)
            != Success
        || !data) {
        return {};
    }
    const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    std::vector<unsigned char> bytes(data, data + count * itemSize);
    XFree(data);
    return bytes;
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
    noteActive();
}

EwmhActiveWindowTracker::~EwmhActiveWindowTracker()
{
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
    if (activeChanged)
        noteActive();
}

std::optional<WindowInfo> EwmhActiveWindowTracker::previousForeignWindow()
{
    if (display_)
        readEvents();
    return previousForeign_;
}

void EwmhActiveWindowTracker::noteActive()
{
    auto active = activeWindow();
    if (active && active->pid != static_cast<long long>(::getpid()))
        previousForeign_ = active;
}

std::optional<WindowInfo> EwmhActiveWindowTracker::activeWindow()
{
    if (!display_)
        return std::nullopt;
    int format = 0;
    unsigned long count = 0;
    const auto bytes = windowProperty(display_, DefaultRootWindow(display_), activeAtom_, XA_WINDOW, format, count);
    const unsigned long window = count > 0 && format == 32 ? *reinterpret_cast<const unsigned long*>(bytes.data()) : 0;
    auto info = window == 0 ? std::nullopt : describe(window);
    X11QueuedEvents::readLater(display_, this, &EwmhActiveWindowTracker::readEvents);
    return info;
}

std::optional<WindowInfo> EwmhActiveWindowTracker::describe(unsigned long window)
{
    WindowInfo info;
    info.id = window;
    int format = 0;
    unsigned long count = 0;
    const auto pid =
        windowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, format, count);
    if (count == 1 && format == 32)
        info.pid = static_cast<long long>(*reinterpret_cast<const unsigned long*>(pid.data()));
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint)) {
        info.wmClassInstance = QString::fromLocal8Bit(hint.res_name);
        info.wmClassName = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const auto text = [&](const char* name) {
        const auto bytes = windowProperty(display_, window, XInternAtom(display_, name, False), utf8, format, count);
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    info.title = text("_NET_WM_NAME");
    QString applicationId = text("_GTK_APPLICATION_ID");
    if (applicationId.isEmpty())
        applicationId = text("_KDE_NET_WM_DESKTOP_FILE");
    if (const auto app = DesktopApps::forWindow(applicationId, info.wmClassInstance, info.wmClassName)) {
        info.desktopId = app->id;
        info.appName = app->name;
    }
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
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

}
