/*
 * Gives each hotkey action an identifier that can be parsed back and a separate title. Only the
 * identifier round-trips: library is "library" one way and "All Clips" the other.
 */
#include "core/policies/HotkeyAction.h"

namespace morvel {

std::string_view toString(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::openPopup:
        return "openPopup";
    case HotkeyAction::quickEdit:
        return "quickEdit";
    case HotkeyAction::pasteBoard:
        return "pasteBoard";
    case HotkeyAction::library:
        return "library";
    }
    return {};
}

std::optional<HotkeyAction> hotkeyActionFromString(std::string_view text)
{
    // The search covers just the actions in allHotkeyActions, so one missing there has a text that
    // does not parse.
    for (HotkeyAction action : allHotkeyActions) {
        if (toString(action) == text)
            return action;
    }
    return std::nullopt;
}

std::string_view title(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::openPopup:
        return "Open Morvel";
    case HotkeyAction::quickEdit:
        return "Quick Edit";
    case HotkeyAction::pasteBoard:
        return "Paste Board";
    case HotkeyAction::library:
        return "All Clips";
    }
    return {};
}

}
