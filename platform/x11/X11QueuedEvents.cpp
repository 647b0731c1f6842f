/*
 * Looks only at events Xlib has already queued, without reading the socket.
 */
#include "platform/x11/X11QueuedEvents.h"

#include <X11/Xlib.h>

namespace morvel {

bool X11QueuedEvents::waiting(Display* display) { return XEventsQueued(display, QueuedAlready) > 0; }

}
