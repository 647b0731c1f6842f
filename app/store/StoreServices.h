#pragma once
#include "core/tips/HelperTip.h"

#include <QString>
#include <functional>

namespace morvel {

class AppDefaults;
class Clipboard;
class Scheduler;

// What the clip store uses from the rest of the application. Settings are read through the
// functions at the moment a rule needs them; a missing function reads as the setting's default
// or does nothing. Filled by name (designated initialisers), so that a new function breaks no caller.
struct StoreServices {
    AppDefaults& defaults;
    Scheduler& scheduler;
    Clipboard& clipboard;
    // Holds the data folder "Morvel" and the earlier product's folder "Pellory".
    QString supportRoot;
    // A private (per-user) folder for the copies handed to the clipboard, e.g. $XDG_RUNTIME_DIR.
    QString temporaryRoot;

    std::function<bool()> historyUnlimited = {};
    std::function<long long()> historyLimit = {};
    // False while the two above are defaults standing in for what could not be read: nothing is
    // trimmed on them. Absent: they are the user's.
    std::function<bool()> historyLimitIsUsers = {};
    std::function<bool()> blockSensitiveClips = {};
    // The message is built only when the diagnostics log is on.
    std::function<void(const std::function<QString()>& message)> captureLog = {};
    std::function<void(const QString& line)> systemLog = {};
    std::function<void(HelperTip tip)> tipUsed = {};
    // Absent: no link previews are fetched.
    std::function<bool()> linkPreviewsEnabled = {};
    // Absent: the desktop search index is left alone.
    std::function<bool()> desktopSearchEnabled = {};
    // Runs `work` on another thread, then `then` on the main thread. Absent: a long text is written
    // on the main thread like any other clip, and those kept apart are read there at start.
    std::function<void(std::function<void()> work, std::function<void()> then)> offMainThread = {};
};

}
