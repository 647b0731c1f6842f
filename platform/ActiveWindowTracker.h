#pragma once
#include <QString>
#include <optional>

namespace morvel {

// A top-level window of some program, as the window manager describes it.
struct WindowInfo {
    unsigned long id = 0;
    long long pid = 0;        // 0 when the window does not say
    QString wmClassInstance;  // first part of WM_CLASS
    QString wmClassName;      // second part of WM_CLASS
    QString title;
    bool operator==(const WindowInfo&) const = default;
};

// The frontmost window, and the last frontmost window that belonged to another program (where a
// paste goes after our own windows took the focus).
class ActiveWindowTracker {
public:
    virtual ~ActiveWindowTracker() = default;
    virtual std::optional<WindowInfo> activeWindow() = 0;
    virtual std::optional<WindowInfo> previousForeignWindow() = 0;
};

}
