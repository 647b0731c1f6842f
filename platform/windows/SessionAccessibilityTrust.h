#pragma once
#include "platform/windows/AccessibilityTrust.h"

namespace morvel {

// Posting keys into other windows works on an X11 session whose server has XTEST. A Wayland
// session (XWayland included: its XTEST reaches X clients only) cannot, and nothing can be granted
// there. Read from the environment and the X connection at each check.
class SessionAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isTrusted() override { return explanation().isEmpty(); }
    QString explanation() override;

    struct Facts {
        QString sessionType;  // XDG_SESSION_TYPE
        bool waylandDisplay;  // WAYLAND_DISPLAY is set
        bool x11Display;      // the application runs on an X display
        bool xTest;           // the X server has XTEST
    };
    // Empty when pasting works with these facts.
    static QString explanationFor(const Facts& facts);
};

}
