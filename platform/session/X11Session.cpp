/*
 * Answers yes-or-no questions about the X server over the application's own connection, asking
 * anew at each call and answering false when there is none.
 */
#include "platform/session/X11Session.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <string>

namespace morvel {

namespace {
Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool hasExtension(const char* name)
{
    Display* d = display();
    int opcode = 0, event = 0, error = 0;
    // The three numbers must be supplied but aren't used; only the extension's presence counts.
    return d && XQueryExtension(d, name, &opcode, &event, &error);
}
}

bool X11Session::hasCompositor()
{
    Display* d = display();
    if (!d)
        return false;
    // Each screen has its own selection: screen 0 gives _NET_WM_CM_S0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None;
}

bool X11Session::hasXTest() { return hasExtension("XTEST"); }

bool X11Session::rendersDirectly() { return hasExtension("DRI3") || hasExtension("DRI2") || hasExtension("NV-GLX"); }

}
