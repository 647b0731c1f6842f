#pragma once
#include "platform/desktop/Notifications.h"

#include <QString>
#include <optional>

namespace morvel {

class AppDefaults;
class HotkeyManager;

// The chosen hotkeys another program holds, told to the user at start: one notification names
// each combination and where to pick another. A combination is told once: not again at later
// starts while it stays taken, and again once it was grabbed in between and is taken anew.
struct HotkeyRefusals {
    // The combinations told and still taken, as "<action> <combination>".
    static constexpr const char* toldKey = "morvel.hotkeys.refusedTold";
    // The notification's key.
    static constexpr const char* notificationKey = "morvel.hotkeys.refused";

    // What is told: the notification, and the one line of a toast where no server shows it.
    struct Notice {
        Notifications::Message message;
        QString line;
    };
    // What to tell of the actions whose combination the last registration could not grab, noting
    // them as told; nothing when there is none or every one was told before. `where` names the
    // settings pane that changes them.
    static std::optional<Notice> toTell(const HotkeyManager& hotkeys, AppDefaults& defaults, const QString& where);
};

}
