/*
 * Opens a connection and hands it over only if the server has the input extension and accepts
 * version 2.0; the caller has to close it.
 */
#include "platform/input/XInput2Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace morvel {

XInput2Display XInput2Display::open()
{
    XInput2Display opened;
    opened.display = XOpenDisplay(nullptr);
    if (!opened.display)
        return {};
    int event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(opened.display, "XInputExtension", &opened.opcode, &event, &error)
        || XIQueryVersion(opened.display, &major, &minor) != Success) {
        XCloseDisplay(opened.display);
        return {};
    }
    return opened;
}

}
