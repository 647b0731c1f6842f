#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

class AccessibilityTrust;
class ActiveWindowTracker;
class Clipboard;
class ClipboardStore;
class FocusProbe;
class KeyPoster;
class ModifierState;
class Scheduler;

// What capture and pasting use from the rest of the application. Settings are read through the
// functions when a rule needs them; a missing function reads as the setting's default or does
// nothing.
struct CaptureServices {
    CaptureServices(Clipboard& clipboard_, Scheduler& scheduler_, ClipboardStore& store_, ActiveWindowTracker& windows_,
                    KeyPoster& keys_, ModifierState& modifiers_, FocusProbe& focus_, AccessibilityTrust& trust_)
        : clipboard(clipboard_)
        , scheduler(scheduler_)
        , store(store_)
        , windows(windows_)
        , keys(keys_)
        , modifiers(modifiers_)
        , focus(focus_)
        , trust(trust_)
    {
    }

    Clipboard& clipboard;
    Scheduler& scheduler;
    ClipboardStore& store;
    ActiveWindowTracker& windows;
    KeyPoster& keys;
    ModifierState& modifiers;
    FocusProbe& focus;
    AccessibilityTrust& trust;

    std::function<bool()> captureEnabled;
    std::function<QStringList()> excludedApps;
    std::function<double()> pasteSpeedMultiplier;

    // The popup panel: whether it is visible, and whether it is visible and has the keyboard.
    std::function<bool()> popupVisible;
    std::function<bool()> popupHoldsKeyboard;
    // Closes the popup (fast: the short close) and then runs `then`.
    std::function<void(bool fast, std::function<void()> then)> hidePopup;
    // The sequential paste's progress panel.
    std::function<void()> presentSequentialPastePanel;
    std::function<void()> dismissSequentialPastePanel;

    // Runs `work` on another thread, then `then` on the main thread; unset, both run at once.
    using OffMainThread = std::function<void(std::function<void()> work, std::function<void()> then)>;
    OffMainThread offMainThread;
    // The application's: the global thread pool, then a queued call on the main thread.
    static OffMainThread threadPool();

    // The diagnostics log; unset while it is off (the watcher reads the sizes of every form of a
    // copy only for it).
    std::function<void(const std::function<QString()>& message)> captureLog;
    std::function<void(const QString& message, const QString& icon)> toast;
};

}
