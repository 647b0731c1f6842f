#pragma once
#include <optional>
#include <set>
#include <string>

#include "core/paste/PasteTargetKind.h"

namespace morvel {

enum class LinkClickAction { paste, open };
enum class ClipClickAction { paste, copyInstead };

// Whether a click on a clip pastes it or only copies it, judged by the focus in the target.
struct PasteTargetPolicy {
    // Ids of the file managers (desktop id without ".desktop", and the WM_CLASS instance), where
    // a clip that needs a text box cannot be pasted unless a text field has focus.
    static const std::set<std::string>& fileBrowsers();

    static LinkClickAction linkAction(PasteTargetKind target);
    static bool canPaste(PasteTargetKind target);
    static ClipClickAction clickAction(PasteTargetKind target, const std::optional<std::string>& frontmostAppID,
                                       bool clipNeedsTextBox);
};

}
