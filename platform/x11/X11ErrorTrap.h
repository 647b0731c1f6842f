#pragma once

typedef struct _XDisplay Display;

namespace morvel {

// Collects the X errors of one of our own connections instead of letting Xlib's default handler
// end the process. Errors of other connections go on to the handler installed before.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer every request sent so far; returns the first error code
    // seen since the last call (0 for none) and forgets it.
    int sync();

private:
    Display* display_;
};

}
