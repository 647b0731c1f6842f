/*
 * Listens for raw key presses between start and stop and passes code 53 to the handler when the
 * Escape key goes down; other keys are dropped. The connection exists only while it listens, and
 * start may follow stop.
 */
#include "platform/input/XInputKeyMonitor.h"

#include "platform/input/XInput2Display.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace morvel {

XInputKeyMonitor::XInputKeyMonitor(QObject* parent) : QObject(parent) {}

XInputKeyMonitor::~XInputKeyMonitor() { stop(); }

void XInputKeyMonitor::start(std::function<void(std::uint16_t)> pressed)
{
    pressed_ = std::move(pressed);
    // A second start only replaces the handler; the connection and its selection stay.
    if (display_)
        return;
    const XInput2Display opened = XInput2Display::open();
    display_ = opened.display;
    opcode_ = opened.opcode;
    if (!display_)
        return;
    escape_ = XKeysymToKeycode(display_, XK_Escape);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XFlush(display_);
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &XInputKeyMonitor::readEvents);
}

void XInputKeyMonitor::stop()
{
    pressed_ = nullptr;
    delete notifier_;
    notifier_ = nullptr;
    if (display_)
        XCloseDisplay(display_);
    display_ = nullptr;
}

void XInputKeyMonitor::readEvents()
{
    // The handler may call stop, which closes the connection and clears display_, so it is checked
    // again on each turn.
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie))
            continue;
        // 0xFFFF stands for a key that is not reported.
        std::uint16_t keyCode = 0xFFFF;
        if (cookie->evtype == XI_RawKeyPress
            && static_cast<unsigned int>(static_cast<XIRawEvent*>(cookie->data)->detail) == escape_)
            keyCode = 53;
        // Freed before the handler runs, since the handler may close the connection the data
        // belongs to.
        XFreeEventData(display_, cookie);
        if (keyCode != 0xFFFF && pressed_)
            pressed_(keyCode);
    }
}

}
