#pragma once
#include "platform/windows/ActiveWindowTracker.h"

#include <vector>

typedef struct _XDisplay Display;

namespace morvel {

// What the window manager and the program say about a top-level window, read over one of our own
// X connections. A window that vanished meanwhile reads as empty properties; the connection's owner
// keeps X errors from ending the process.
struct X11WindowDescription {
    // The items of a 32-bit property (cardinals, atoms, windows); empty when absent.
    static std::vector<unsigned long> longs(Display* display, unsigned long window, const char* name,
                                            unsigned long type);
    // The process (_NET_WM_PID), WM_CLASS, title, and the desktop entry of its program.
    static WindowInfo describe(Display* display, unsigned long window);
};

}
