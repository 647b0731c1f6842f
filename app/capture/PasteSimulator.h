#pragma once
#include "app/capture/CaptureServices.h"
#include "platform/windows/ActiveWindowTracker.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace morvel {

class AccessibilityPrompt;

// Makes the program the user was working in paste what the store has just put on the clipboard:
// activates its window, waits until it has the keyboard and the user has let go of modifier keys,
// then posts the paste chord (Ctrl+V; Ctrl+Shift+V in terminal emulators). Each paste is a short
// chain of scheduled steps on the main thread; chains are independent and nothing cancels one.
// `then` runs exactly once on every road, refusals included. No chord is posted while the popup
// holds the keyboard (it was opened again while the paste waited).
class PasteSimulator {
public:
    static constexpr std::uint16_t keyReturn = 36;

    PasteSimulator(CaptureServices services, AccessibilityPrompt& prompt);

    // Activates the window (nothing given: the active one), waits `after` seconds and for held
    // modifiers, pastes, then runs `then`.
    void pasteIntoFrontmostApp(const std::optional<WindowInfo>& app, double after, std::function<void()> then);
    // Right after the popup closed: activates the window, waits until it is active and the popup
    // no longer holds the keyboard (at most 0.4 s from the first look), pauses, waits for held
    // modifiers, pastes, logs the time since `since` (the pick, on the scheduler's clock), runs
    // `then`. Nothing is pasted when the popup is visible again as it begins.
    void pasteWhenReady(const std::optional<WindowInfo>& app, double since, std::function<void()> then);
    // One key press with modifiers (KeyModifiers bits).
    void post(std::uint16_t keyCode, std::uint64_t modifiers);

private:
    void lookUntilReady(std::optional<WindowInfo> target, double firstLook, double since, std::function<void()> then);
    void afterModifiersReleased(double started, bool waitedAtAll, std::function<void()> then);
    // False when nothing could be sent.
    bool postPaste(const std::optional<WindowInfo>& target);
    void log(const std::function<QString()>& message) const;

    CaptureServices services_;
    AccessibilityPrompt& prompt_;
};

}
