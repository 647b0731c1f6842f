/*
 * Shares one process-wide Xlib error handler among all traps. The first trap installs it, and it
 * stays; later traps only add or erase their connection's entry in a map, where the handler
 * records errors and sync() collects them.
 */
#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <map>

namespace morvel {

namespace {

// Main thread only, like every X connection of ours.
std::map<Display*, int>& trapped()
{
    static std::map<Display*, int> errors;
    return errors;
}
XErrorHandler previousHandler = nullptr;
bool installed = false;

int trapErrors(Display* display, XErrorEvent* error)
{
    const auto found = trapped().find(display);
    if (found != trapped().end()) {
        // Only the first error is kept, since later ones often follow from it.
        if (found->second == 0)
            found->second = error->error_code;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display)
{
    // Entries are filed by connection, so one connection takes one trap at a time.
    trapped()[display] = 0;
    if (!installed) {
        previousHandler = XSetErrorHandler(trapErrors);
        installed = true;
    }
}

X11ErrorTrap::~X11ErrorTrap() { trapped().erase(display_); }

int X11ErrorTrap::sync()
{
    // Errors arrive asynchronously, so the entry is read only after the round trip.
    XSync(display_, False);
    int& error = trapped()[display_];
    const int first = error;
    error = 0;
    return first;
}

}
