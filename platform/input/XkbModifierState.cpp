/*
 * Reads the keyboard state from the server on each call and translates its modifier bits into
 * KeyModifiers bits. Without an X11 application or an answer from the server, it reports no
 * modifiers.
 */
#include "platform/input/XkbModifierState.h"

#include "platform/input/KeyModifiers.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace morvel {

namespace {

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The modifier mask (Mod1Mask ...) that the key with this symbol sets, or 0.
unsigned int maskOf(Display* d, const XModifierKeymap* map, KeySym symbol)
{
    const KeyCode code = XKeysymToKeycode(d, symbol);
    // Empty slots of the map are 0 too, so a symbol without a key would otherwise match one of
    // them.
    if (code == 0)
        return 0;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == code)
                return 1u << modifier;
    return 0;
}

}

std::uint64_t XkbModifierState::heldModifiers()
{
    Display* d = display();
    if (!d)
        return 0;
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) != Success)
        return 0;
    // Base modifiers are physically down and latched ones wait for the next key; the locked ones
    // are a separate field, left out here.
    const unsigned int held = state.base_mods | state.latched_mods;
    unsigned int altMask = Mod1Mask, superMask = Mod4Mask;
    if (XModifierKeymap* map = XGetModifierMapping(d)) {
        if (const unsigned int mask = maskOf(d, map, XK_Alt_L))
            altMask = mask;
        if (const unsigned int mask = maskOf(d, map, XK_Super_L))
            superMask = mask;
        XFreeModifiermap(map);
    }
    // Control and Shift held give 0x100000 | 0x20000 = 0x120000.
    std::uint64_t flags = 0;
    if (held & ControlMask)
        flags |= KeyModifiers::ctrl;
    if (held & ShiftMask)
        flags |= KeyModifiers::shift;
    if (held & altMask)
        flags |= KeyModifiers::alt;
    if (held & superMask)
        flags |= KeyModifiers::super;
    return flags;
}

}
