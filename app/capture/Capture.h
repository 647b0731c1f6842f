#pragma once
#include "app/capture/CaptureServices.h"

#include <memory>

namespace morvel {

class AccessibilityPrompt;
class AccessibilityTrust;
class CaptureTestHooks;
class ActiveWindowTracker;
class ClipboardKeeper;
class ClipboardMonitor;
class FocusProbe;
class GlobalKeyMonitor;
class KeyPoster;
class ModifierState;
class PasteAccess;
class PasteSimulator;
class PasteTargetResolver;
class SequentialPasteRunner;

// Capture and pasting as the application runs them: the Linux pieces underneath (windows, keys,
// modifiers, focus, trust) and the services above them, built once after the store opens.
class Capture {
public:
    // What the rest of the application lends: everything of CaptureServices but the platform
    // pieces this class makes itself.
    struct Lent {
        Clipboard& clipboard;
        Scheduler& scheduler;
        ClipboardStore& store;
        // The one tracker of the active window, which the popup uses too.
        ActiveWindowTracker& windows;
    };
    Capture(Lent lent, std::function<void(CaptureServices&)> configure);
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture();

    // The launch's steps: start the watcher; refresh paste access.
    void startWatcher();
    void refreshPasteAccess();
    // The end-to-end tests' entry points, when MORVEL_TEST_HOOKS is 1.
    void registerTestHooksIfAsked();

    Clipboard& clipboard() { return lent_.clipboard; }
    ActiveWindowTracker& windows() { return windows_; }
    ClipboardMonitor& monitor() { return *monitor_; }
    PasteAccess& access() { return *access_; }
    AccessibilityPrompt& prompt() { return *prompt_; }
    PasteSimulator& simulator() { return *simulator_; }
    PasteTargetResolver& targets() { return *targets_; }
    SequentialPasteRunner& runner() { return *runner_; }

private:
    Lent lent_;
    ActiveWindowTracker& windows_;
    std::unique_ptr<KeyPoster> keys_;
    std::unique_ptr<ModifierState> modifiers_;
    std::unique_ptr<FocusProbe> focus_;
    std::unique_ptr<AccessibilityTrust> trust_;
    std::unique_ptr<GlobalKeyMonitor> keyMonitor_;
    std::unique_ptr<ClipboardMonitor> monitor_;
    std::unique_ptr<ClipboardKeeper> keeper_;
    std::unique_ptr<PasteAccess> access_;
    std::unique_ptr<AccessibilityPrompt> prompt_;
    std::unique_ptr<PasteSimulator> simulator_;
    std::unique_ptr<PasteTargetResolver> targets_;
    std::unique_ptr<SequentialPasteRunner> runner_;
    std::unique_ptr<CaptureTestHooks> testHooks_;
};

}
