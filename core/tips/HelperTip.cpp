/*
 * Ties each tip to its text name through one table, which serves the list of tips and the lookups
 * in both directions.
 */
#include "core/tips/HelperTip.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using T = HelperTip;

// HelperTipProgress stores these names in its JSON, and a name missing here makes it refuse the
// whole stored record.
constexpr EnumNames<T, 10> names{{
    {T::search, "search"},
    {T::pin, "pin"},
    {T::quickPaste, "quickPaste"},
    {T::pasteBoard, "pasteBoard"},
    {T::moodboard, "moodboard"},
    {T::dragOut, "dragOut"},
    {T::jot, "jot"},
    {T::reminders, "reminders"},
    {T::allClips, "allClips"},
    {T::largePreview, "largePreview"},
}};

constexpr auto cases = casesOf(names);

}

const std::array<HelperTip, 10>& allHelperTips() { return cases; }
std::string_view toString(HelperTip tip) { return nameOf(names, tip); }
std::optional<HelperTip> helperTipFromString(std::string_view text) { return caseNamed(names, text); }

}
