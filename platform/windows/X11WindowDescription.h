#pragma once
#include "platform/windows/ActiveWindowTracker.h"

#include <QByteArray>
#include <functional>
#include <vector>

typedef struct _XDisplay Display;

namespace morvel {

class DesktopApps;

// What the window manager and the program say about a top-level window, read over one of our own
// X connections (Xlib, or any connection through a property reader). A window that vanished
// meanwhile reads as empty properties; the connection's owner keeps X errors from ending the process.
struct X11WindowDescription {
    // One property of a window, asked for with the name of its type: its bytes, 32-bit items as
    // four bytes each in the machine's order; empty when absent.
    using PropertyReader = std::function<QByteArray(const char* name, const char* type)>;

    // What the window says of its program: the process (_NET_WM_PID), WM_CLASS, title, and the
    // application id it names, without its desktop entry yet.
    struct Said {
        WindowInfo info;
        QString applicationId;
    };
    static Said read(unsigned long window, const PropertyReader& property);
    // The program with the name and icon of its desktop entry, when one is known.
    static WindowInfo named(Said said, DesktopApps& apps);

    // The items of a 32-bit property (cardinals, atoms, windows); empty when absent.
    static std::vector<unsigned long> longs(Display* display, unsigned long window, const char* name,
                                            unsigned long type);
    // read() and named() over an Xlib connection.
    static WindowInfo describe(Display* display, unsigned long window, DesktopApps& apps);
};

}
