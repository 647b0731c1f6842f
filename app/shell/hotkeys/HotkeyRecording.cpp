/*
 * Tracks which action records and brackets it with the global hotkeys: the first begin() releases
 * them, a takeover leaves them released, and only the current action's end() grabs them again.
 */
#include "app/shell/hotkeys/HotkeyRecording.h"
#include "app/shell/hotkeys/HotkeyManager.h"

namespace morvel {

HotkeyRecording::HotkeyRecording(HotkeyManager& hotkeys, QObject* parent) : QObject(parent), hotkeys_(hotkeys) {}

void HotkeyRecording::begin(HotkeyAction action)
{
    if (!active_)
        hotkeys_.suspendForRecording();
    active_ = action;
    emit activeChanged();
}

void HotkeyRecording::end(HotkeyAction action)
{
    if (active_ != action)
        return;
    active_.reset();
    emit activeChanged();
    hotkeys_.registerChosenHotkeys();
    hotkeys_.registerDigitHotkeys();
}

}
