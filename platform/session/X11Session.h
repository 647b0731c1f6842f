#pragma once

namespace morvel {

// Facts about the X session the application runs in (false when it runs on no X display).
struct X11Session {
    // A compositing manager owns _NET_WM_CM_S<screen>: translucent windows and fades work.
    static bool hasCompositor();
    // The XTEST extension is there, so key events can be posted to other windows.
    static bool hasXTest();
    // The X server lets clients draw directly with a graphics processor (DRI3, DRI2, or the
    // proprietary NVIDIA driver's own extension). Without it OpenGL is Mesa's software rasteriser.
    static bool rendersDirectly();
};

}
