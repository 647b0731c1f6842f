#include "app/capture/PasteTargetResolver.h"

#include "platform/AccessibilityTrust.h"
#include "platform/ActiveWindowTracker.h"
#include "platform/FocusProbe.h"

#include <unistd.h>

namespace morvel {

PasteTargetResolver::PasteTargetResolver(CaptureServices services, std::string ownBundleID)
    : services_(std::move(services))
    , ownBundleID_(std::move(ownBundleID))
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
    const auto front = services_.windows.activeWindow();
    if (front)
        answer.frontmostBundleID = front->bundleID();
    if (!services_.trust.isTrusted())
        answer.kind = PasteTargetKind::unknown;
    else if (!front)
        answer.kind = PasteTargetKind::noTarget;
    else
        answer.kind = classify(*front, answer.nothingFocused);
    return answer;
}

PasteTargetKind PasteTargetResolver::classify(const WindowInfo& front, bool& nothingFocused)
{
    // This program itself in front: by its process, or by its desktop id as the bundle id.
    if (front.pid == static_cast<long long>(::getpid()) || front.bundleID().value_or("") == ownBundleID_)
        return PasteTargetKind::noTarget;
    if (front.pid == 0)
        return PasteTargetKind::unknown;
    const FocusReport report = services_.focus.focusedElement(front.pid, messagingTimeout);
    switch (report.outcome) {
    case FocusReport::Outcome::noAccessibility:
        return PasteTargetKind::unknown;
    case FocusReport::Outcome::noAnswer:
        return PasteTargetKind::appOnly;
    case FocusReport::Outcome::nothingFocused:
        nothingFocused = true;
        return PasteTargetKind::appOnly;
    case FocusReport::Outcome::focused:
        break;
    }
    if (textRoles().contains(report.role) || report.editable)
        return PasteTargetKind::textInput;
    return PasteTargetKind::appOnly;
}

}
