/*
 * Tells what kind of place a paste would land in. focus() picks the window, swapping our own for
 * the last foreign one, and records its id; classify() then asks the accessibility tree of that
 * window's process which element has the focus and maps the report to a kind. Nothing is cached,
 * so current() costs a full probe just as focus() does.
 */
#include "app/capture/PasteTargetResolver.h"

#include "platform/windows/AccessibilityTrust.h"
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/windows/FocusProbe.h"

#include <unistd.h>

namespace morvel {

PasteTargetResolver::PasteTargetResolver(CaptureServices services, std::string ownAppID)
    : services_(std::move(services))
    , ownAppID_(std::move(ownAppID))
{
}

const std::set<QString>& PasteTargetResolver::textRoles()
{
    static const std::set<QString> roles = {QStringLiteral("entry"), QStringLiteral("password text"),
                                            QStringLiteral("text"), QStringLiteral("combo box"),
                                            QStringLiteral("terminal")};
    return roles;
}

PasteTargetKind PasteTargetResolver::current() { return focus().kind; }

PasteTargetResolver::Focus PasteTargetResolver::focus()
{
    Focus answer;
    auto front = services_.windows.activeWindow();
    // Our own window in front (the popup holds the keyboard on X11) stands before the window a
    // paste goes to: the last active one that is not ours.
    if (front && isOwn(*front))
        front = services_.windows.previousForeignWindow();
    // Filled in before the trust check, so the caller learns the program even when the kind comes
    // out as unknown.
    if (front)
        answer.frontmostAppID = front->appID();
    // Trust is tested first: while pasting is off the answer is unknown even with no window in
    // front, and no focus probe is made.
    if (!services_.trust.isTrusted())
        answer.kind = PasteTargetKind::unknown;
    else if (!front)
        answer.kind = PasteTargetKind::noTarget;
    else
        answer.kind = classify(*front, answer.nothingFocused);
    return answer;
}

// This program's window: by its process, or by its desktop id.
bool PasteTargetResolver::isOwn(const WindowInfo& window) const
{
    return window.pid == static_cast<long long>(::getpid()) || window.appID().value_or("") == ownAppID_;
}

PasteTargetKind PasteTargetResolver::classify(const WindowInfo& front, bool& nothingFocused)
{
    if (isOwn(front))
        return PasteTargetKind::noTarget;
    // The probe finds the program by its process id, so a window without one cannot be asked.
    if (front.pid == 0)
        return PasteTargetKind::unknown;
    const FocusReport report = services_.focus.focusedElement(front.pid, messagingTimeout);
    switch (report.outcome) {
    case FocusReport::Outcome::noAccessibility:
        return PasteTargetKind::unknown;
    case FocusReport::Outcome::noAnswer:
        // Gives the same kind as nothingFocused below but leaves the flag false: silence from the
        // program does not show that nothing has the focus.
        return PasteTargetKind::appOnly;
    case FocusReport::Outcome::nothingFocused:
        nothingFocused = true;
        return PasteTargetKind::appOnly;
    case FocusReport::Outcome::focused:
        break;
    }
    // Either sign is enough: an editable element with a role outside the list is text input, while
    // a button that is not editable is appOnly.
    if (textRoles().contains(report.role) || report.editable)
        return PasteTargetKind::textInput;
    return PasteTargetKind::appOnly;
}

}
