/*
 * Activates a window and sends it a paste chord through a chain of scheduled steps. Both entry
 * points check trust first, then settle the target; one waits a given delay, the other polls in
 * lookUntilReady() until the window is in front and the popup has let the keyboard go. From there
 * the roads match: held modifiers are polled in afterModifiersReleased(), and postPaste() picks
 * and posts the chord. Progress travels in the lambdas' captures, not in members, so each step has
 * to hand on `then` and its start time.
 */
#include "app/capture/PasteSimulator.h"

#include "app/capture/PasteAccess.h"
#include "core/hotkeys/HotkeyCombo.h"
#include "core/paste/PasteChord.h"
#include "core/paste/PasteModifierGuard.h"
#include "core/paste/PasteTiming.h"
#include "platform/windows/AccessibilityTrust.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/input/KeyModifiers.h"
#include "platform/input/KeyPoster.h"
#include "platform/input/ModifierState.h"
#include "platform/time/Scheduler.h"

namespace morvel {

// Modifier bits pass between the hotkey and paste code and the platform's key code without
// conversion, so both sets must have equal values. A change to one alone stops the build here.
static_assert(KeyModifiers::ctrl == HotkeyCombo::Modifier::ctrl && KeyModifiers::shift == HotkeyCombo::Modifier::shift
              && KeyModifiers::alt == HotkeyCombo::Modifier::alt
              && KeyModifiers::super == HotkeyCombo::Modifier::super);

PasteSimulator::PasteSimulator(CaptureServices services, AccessibilityPrompt& prompt)
    : services_(std::move(services))
    , prompt_(prompt)
{
}

void PasteSimulator::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

void PasteSimulator::pasteIntoFrontmostApp(const std::optional<WindowInfo>& app, double after,
                                           std::function<void()> then)
{
    if (!services_.trust.isTrusted()) {
        prompt_.showIfNeeded();
        // A refusal runs `then` at once, inside this call, so the caller must be ready for it
        // before the function returns.
        if (then)
            then();
        return;
    }
    // Settled now, not after the delay, so a window that comes to the front meanwhile does not
    // become the target. If there is none, postPaste() looks for the active window again.
    const std::optional<WindowInfo> target = app ? app : services_.windows.activeWindow();
    if (target)
        services_.windows.activate(*target);
    services_.scheduler.schedule(after, [this, target, then = std::move(then)]() mutable {
        // The wait for modifiers is timed from here, so the length of `after` does not count
        // towards it.
        const double started = services_.scheduler.clock().now();
        auto paste = [this, target, then = std::move(then)] {
            postPaste(target);
            if (then)
                then();
        };
        if (!PasteModifierGuard::mustWait(services_.modifiers.heldModifiers())) {
            paste();
            return;
        }
        services_.scheduler.schedule(PasteModifierGuard::pollInterval, [this, started, paste = std::move(paste)] {
            afterModifiersReleased(started, true, paste);
        });
    });
}

void PasteSimulator::pasteWhenReady(const std::optional<WindowInfo>& app, double since, std::function<void()> then)
{
    if (!services_.trust.isTrusted()) {
        prompt_.showIfNeeded();
        if (then)
            then();
        return;
    }
    if (services_.popupVisible && services_.popupVisible()) {
        if (then)
            then();
        return;
    }
    const std::optional<WindowInfo> target = app ? app : services_.windows.activeWindow();
    if (target)
        services_.windows.activate(*target);
    lookUntilReady(target, services_.scheduler.clock().now(), since, std::move(then));
}

void PasteSimulator::lookUntilReady(std::optional<WindowInfo> target, double firstLook, double since,
                                    std::function<void()> then)
{
    const auto frontmost = services_.windows.activeWindow();
    // Without a target there is nothing to wait for. Otherwise the program is compared, not the
    // window, so another window of the same program, such as its dialog, counts as in front.
    const bool inFront = !target || (frontmost && frontmost->sameProgram(*target));
    const bool holds = services_.popupHoldsKeyboard && services_.popupHoldsKeyboard();
    const double waited = services_.scheduler.clock().now() - firstLook;
    if (!PasteTiming::ready(holds, inFront, waited)) {
        // firstLook goes unchanged into each round, so `waited` grows: a first look at 10.0 s
        // gives 0.1 at 10.1 s. Passing the current time instead would restart the count and the
        // time limit could not be reached.
        services_.scheduler.schedule(PasteTiming::pollInterval,
                                     [this, target = std::move(target), firstLook, since, then = std::move(then)] {
                                         lookUntilReady(target, firstLook, since, then);
                                     });
        return;
    }
    services_.scheduler.schedule(PasteTiming::settle, [this, target = std::move(target), since,
                                                       then = std::move(then)]() mutable {
        auto paste = [this, target, since, then = std::move(then)] {
            if (postPaste(target)) {
                // The clock counts in seconds: a pick at 12.00 and a chord at 12.35 log 350 ms.
                // Logged only when the chord was posted, while `then` below runs either way.
                const double ms = (services_.scheduler.clock().now() - since) * 1000;
                log([ms] { return QStringLiteral("paste: sent %1 ms after the clip was picked").arg(ms, 0, 'f', 0); });
            }
            if (then)
                then();
        };
        // Modifiers are read after the settling pause, so a key pressed during that pause is still
        // waited for.
        const double started = services_.scheduler.clock().now();
        if (!PasteModifierGuard::mustWait(services_.modifiers.heldModifiers())) {
            paste();
            return;
        }
        services_.scheduler.schedule(PasteModifierGuard::pollInterval, [this, started, paste = std::move(paste)] {
            afterModifiersReleased(started, true, paste);
        });
    });
}

void PasteSimulator::afterModifiersReleased(double started, bool waitedAtAll, std::function<void()> then)
{
    const std::uint64_t held = services_.modifiers.heldModifiers();
    const double waited = services_.scheduler.clock().now() - started;
    if (!PasteModifierGuard::shouldPasteNow(held, waited)) {
        services_.scheduler.schedule(PasteModifierGuard::pollInterval, [this, started, then = std::move(then)] {
            afterModifiersReleased(started, true, then);
        });
        return;
    }
    if (!waitedAtAll) {
        then();
        return;
    }
    const double ms = waited * 1000;
    log([ms] { return QStringLiteral("paste: held modifiers let go after %1 ms").arg(ms, 0, 'f', 0); });
    // One more pause after the wait, before `then`, which here is the whole paste step and not
    // just the caller's callback. The logged time leaves this pause out.
    services_.scheduler.schedule(PasteModifierGuard::settle, std::move(then));
}

bool PasteSimulator::postPaste(const std::optional<WindowInfo>& target)
{
    // The popup opened again while the paste waited: the chord would type into its search.
    if (services_.popupHoldsKeyboard && services_.popupHoldsKeyboard()) {
        log([] { return QStringLiteral("paste: not sent, the popup has the keyboard again"); });
        return false;
    }
    // The chord follows the program that gets it: the target, else whatever is in front now.
    const std::optional<WindowInfo> window = target ? target : services_.windows.activeWindow();
    // With no window at all, empty class names still yield a chord, so the keys are posted even
    // then.
    const PasteChord chord =
        window ? PasteChord::forWindow(window->wmClassInstance.toStdString(), window->wmClassName.toStdString())
               : PasteChord::forWindow({}, {});
    // Must come before the key press: this chord makes the program read the primary selection,
    // which would otherwise still hold older text.
    if (chord.fromPrimary)
        services_.clipboard.copyToPrimary();
    post(chord.keyCode, chord.modifiers);
    return true;
}

void PasteSimulator::post(std::uint16_t keyCode, std::uint64_t modifiers) { services_.keys.post(keyCode, modifiers); }

}
