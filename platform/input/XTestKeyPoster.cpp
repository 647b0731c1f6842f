/*
 * Turns a stored key code into a symbol, finds the key that carries it in the current keymap and
 * sends fake presses and releases for it and its modifiers. Nothing is sent without an X11
 * application, for a code outside the table or for a symbol that no key carries.
 */
#include "platform/input/XTestKeyPoster.h"

#include "platform/input/KeyModifiers.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <vector>

namespace morvel {

namespace {

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The stored key codes this program posts, by the symbol they stand for.
KeySym symbolOf(std::uint16_t keyCode)
{
    switch (keyCode) {
    case 9:
        return XK_v;
    case 36:
        return XK_Return;
    case 53:
        return XK_Escape;
    case 114:
        return XK_Insert;
    default:
        return NoSymbol;
    }
}

}

void XTestKeyPoster::post(std::uint16_t keyCode, std::uint64_t modifiers)
{
    Display* d = display();
    const KeySym symbol = symbolOf(keyCode);
    if (!d || symbol == NoSymbol)
        return;
    const KeyCode key = XKeysymToKeycode(d, symbol);
    if (key == 0)
        return;
    std::vector<KeyCode> held;
    for (const auto& [bit, modifier] :
         {std::pair{KeyModifiers::ctrl, XK_Control_L}, std::pair{KeyModifiers::shift, XK_Shift_L},
          std::pair{KeyModifiers::alt, XK_Alt_L}, std::pair{KeyModifiers::super, XK_Super_L}}) {
        if (!(modifiers & bit))
            continue;
        if (const KeyCode code = XKeysymToKeycode(d, modifier); code != 0)
            held.push_back(code);
    }
    // Releases run in reverse order. Code 9 with ctrl and shift gives Control down, Shift down, V
    // down, V up, Shift up, Control up.
    for (const KeyCode code : held)
        XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
    // Xlib buffers requests, so without the flush the keys could wait until later traffic.
    XFlush(d);
}

}
