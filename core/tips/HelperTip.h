/*
 * Names the feature tips and their conversions to and from text.
 */
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// The one-time hints that introduce a feature.
enum class HelperTip {
    search,
    pin,
    quickPaste,
    pasteBoard,
    moodboard,
    dragOut,
    jot,
    reminders,
    allClips,
    largePreview
};

// The size 10 is repeated in the name table, so both change with a new tip.
const std::array<HelperTip, 10>& allHelperTips();
std::string_view toString(HelperTip tip);
std::optional<HelperTip> helperTipFromString(std::string_view text);

}
