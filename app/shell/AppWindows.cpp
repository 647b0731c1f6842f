/*
 * Turns the switches for the windows built so far into two answers: whether a hotkey has something
 * to open, and which helper tips to hold back.
 */
#include "app/shell/AppWindows.h"

namespace morvel {

bool AppWindows::answers(HotkeyAction action) const
{
    switch (action) {
    case HotkeyAction::quickEdit:
        return quickEdit;
    case HotkeyAction::library:
        return library;
    case HotkeyAction::openPopup:
    case HotkeyAction::pasteBoard:
        return true;
    }
    return true;
}

std::set<HelperTip> AppWindows::unavailableTips() const
{
    std::set<HelperTip> tips;
    if (!library)
        tips.insert(HelperTip::allClips);
    if (!jot)
        tips.insert(HelperTip::jot);
    return tips;
}

}
