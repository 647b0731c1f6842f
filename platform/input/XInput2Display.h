#pragma once

typedef struct _XDisplay Display;

namespace morvel {

// An X connection of its own with XInput 2 there: the display and the extension's opcode, or
// nothing (and no connection left open) when either is missing.
struct XInput2Display {
    Display* display = nullptr;
    int opcode = 0;

    static XInput2Display open();
};

}
