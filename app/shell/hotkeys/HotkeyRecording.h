#pragma once
#include "core/hotkeys/HotkeyAction.h"

#include <QObject>
#include <optional>

namespace morvel {

class HotkeyManager;

// The one recording of a new shortcut: which action's row listens to the keyboard. While it
// runs every global hotkey is off, so the keys reach the row.
class HotkeyRecording final : public QObject {
    Q_OBJECT
public:
    explicit HotkeyRecording(HotkeyManager& hotkeys, QObject* parent = nullptr);

    std::optional<HotkeyAction> active() const { return active_; }
    // Switches the hotkeys off unless a recording runs already; the action takes it over.
    void begin(HotkeyAction action);
    // Only for the action that records: the hotkeys come back on.
    void end(HotkeyAction action);

signals:
    void activeChanged();

private:
    HotkeyManager& hotkeys_;
    std::optional<HotkeyAction> active_;
};

}
