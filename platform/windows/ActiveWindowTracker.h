#pragma once
#include <QString>
#include <optional>
#include <string>

namespace morvel {

// A top-level window of some program, as the window manager describes it.
struct WindowInfo {
    unsigned long id = 0;
    long long pid = 0;        // 0 when the window does not say
    QString wmClassInstance;  // first part of WM_CLASS
    QString wmClassName;      // second part of WM_CLASS
    QString title;
    QString desktopId;  // the program's desktop entry without ".desktop", when one is known
    QString appName;    // Name of that desktop entry
    QString iconName;   // Icon of that desktop entry (a theme icon's name or a file's path), when it has one

    // A program's id: its desktop id, else its WM_CLASS instance.
    std::optional<std::string> appID() const
    {
        const QString identifier = desktopId.isEmpty() ? wmClassInstance : desktopId;
        return identifier.isEmpty() ? std::nullopt : std::optional<std::string>(identifier.toStdString());
    }
    // The program's name as the user knows it: the desktop entry's Name, else the WM_CLASS class.
    std::optional<std::string> name() const
    {
        const QString shown = appName.isEmpty() ? wmClassName : appName;
        return shown.isEmpty() ? std::nullopt : std::optional<std::string>(shown.toStdString());
    }
    // The same program: the same process when both say, else the same window.
    bool sameProgram(const WindowInfo& other) const
    {
        return pid != 0 && other.pid != 0 ? pid == other.pid : id == other.id;
    }
    bool operator==(const WindowInfo&) const = default;
};

// The frontmost window, and the last frontmost window that belonged to another program (where a
// paste goes after our own windows took the focus).
class ActiveWindowTracker {
public:
    virtual ~ActiveWindowTracker() = default;
    virtual std::optional<WindowInfo> activeWindow() = 0;
    virtual std::optional<WindowInfo> previousForeignWindow() = 0;
    // Asks the window manager to raise the window and give it the keyboard; it may take a moment.
    virtual void activate(const WindowInfo& window) = 0;
};

}
