#pragma once
#include <QString>
#include <optional>

namespace morvel {

// A program as its desktop entry describes it.
struct DesktopApp {
    QString id;    // the entry's file name without ".desktop"
    QString name;  // Name, in the user's language where the entry has it
    QString icon;  // Icon: a theme icon's name or a file's path; empty when the entry names none
};

// The desktop entries of the user and of the system ($XDG_DATA_HOME and $XDG_DATA_DIRS
// "applications" folders), read once on first use (any thread), matched to a window by the
// application id it names (GTK, KDE) or by its WM_CLASS (StartupWMClass, else the entry's name).
struct DesktopApps {
    static std::optional<DesktopApp> forWindow(const QString& applicationId, const QString& wmClassInstance,
                                               const QString& wmClassName);
    // Reads the entries now, so the first lookup finds them ready.
    static void load();
};

}
