/*
 * Decides what a click does from the focus found in the target application. Links and clips follow
 * separate rules, and unknown focus counts as pasteable in both.
 */
#include "core/paste/PasteTargetPolicy.h"

namespace morvel {

const std::set<std::string>& PasteTargetPolicy::fileBrowsers()
{
    static const std::set<std::string> ids = {
        "org.gnome.Nautilus", "nautilus", "org.kde.dolphin", "dolphin", "thunar", "nemo", "caja", "pcmanfm",
        "pcmanfm-qt",
    };
    return ids;
}

LinkClickAction PasteTargetPolicy::linkAction(PasteTargetKind target)
{
    switch (target) {
    case PasteTargetKind::appOnly:
    case PasteTargetKind::noTarget:
        return LinkClickAction::open;
    case PasteTargetKind::textInput:
    case PasteTargetKind::unknown:
        break;
    }
    return LinkClickAction::paste;
}

bool PasteTargetPolicy::canPaste(PasteTargetKind target) { return target != PasteTargetKind::noTarget; }

ClipClickAction PasteTargetPolicy::clickAction(PasteTargetKind target, const std::optional<std::string>& frontmostAppID,
                                               bool clipNeedsTextBox)
{
    if (target == PasteTargetKind::noTarget)
        return ClipClickAction::copyInstead;
    // App-only focus stops a clip that needs a text box just in the listed file managers. With id
    // "thunar" the clip is copied instead; with an unlisted id, or none, it is pasted.
    if (!clipNeedsTextBox || target != PasteTargetKind::appOnly || !frontmostAppID)
        return ClipClickAction::paste;
    return fileBrowsers().contains(*frontmostAppID) ? ClipClickAction::copyInstead : ClipClickAction::paste;
}

}
