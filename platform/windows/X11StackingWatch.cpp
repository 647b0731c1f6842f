/*
 * Turns changes of one property on the root window into the restacked() signal. The constructor
 * subscribes to the root's property changes and installs a filter on the events Qt reads. Without
 * a display root_ stays 0 and no filter is installed, which the destructor relies on.
 */
#include "platform/windows/X11StackingWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace morvel {

X11StackingWatch::X11StackingWatch(QObject* parent) : QObject(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    root_ = static_cast<std::uint32_t>(DefaultRootWindow(display));
    stackingAtom_ = static_cast<std::uint32_t>(XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False));
    // The root's property changes, besides whatever Qt asked of it already.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root_, &attributes);
    // XSelectInput replaces this connection's whole mask for the window, so leaving out the
    // current one would cut off the root events Qt selected.
    XSelectInput(display, root_, attributes.your_event_mask | PropertyChangeMask);
    XFlush(display);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11StackingWatch::~X11StackingWatch()
{
    if (root_ != 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11StackingWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; it is masked off to compare the bare
    // type.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window == root_ && change->atom == stackingAtom_)
        emit restacked();
    // False even on a match, so Qt still handles the event itself.
    return false;
}

}
