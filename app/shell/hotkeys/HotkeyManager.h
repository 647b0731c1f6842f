#pragma once
#include "app/shell/AppWindows.h"
#include "core/hotkeys/HotkeyAction.h"
#include "core/hotkeys/HotkeyCombo.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace morvel {

class KeyGrabber;
class SettingsStore;

// The global shortcuts: one for each of the four actions, with the combination chosen in the
// settings, and Ctrl+Super+1 to Ctrl+Super+0, which paste one of the ten newest clips. An action
// whose window is not built is not grabbed, so the combination stays with the other programs. A
// press only emits the action's signal; the tray controller acts on it. Main thread only.
class HotkeyManager final : public QObject {
    Q_OBJECT
public:
    // The id of a digit hotkey: 10 + digit.
    static constexpr std::uint32_t digitBaseId = 10;

    HotkeyManager(KeyGrabber& grabber, SettingsStore& settings, AppWindows windows,
                  std::function<void(const std::function<QString()>&)> captureLog, QObject* parent = nullptr);
    ~HotkeyManager() override;

    // Once, at start: the handler, the chosen and the digit hotkeys, and following the settings.
    void registerAll();
    // Removes everything registerAll() set up.
    void unregisterAll();
    // While a new combination is recorded: every hotkey is released; the handler and the
    // settings subscription stay.
    void suspendForRecording();
    void registerChosenHotkeys();
    void registerDigitHotkeys();

    // The actions whose last registration the X server refused.
    const std::set<HotkeyAction>& failedActions() const { return failedActions_; }
    // The combination an action uses: the chosen one, else the default.
    HotkeyCombo combo(HotkeyAction action) const;
    // The grab's modifier bits for a combination's stored bits.
    static unsigned grabModifiers(std::uint64_t modifiers);

signals:
    void hotkeyPressed();
    void quickEditPressed();
    void pasteBoardPressed();
    void openLibrary();
    // digit: 0 to 9 (Ctrl+Super+0 gives 0).
    void pasteHistoryDigit(int digit);
    // At the end of every registration of the chosen hotkeys.
    void hotkeyRegistrationChanged();

private:
    void handle(std::uint32_t id);
    void subscribe();

    KeyGrabber& grabber_;
    SettingsStore& settings_;
    AppWindows windows_;
    std::function<void(const std::function<QString()>&)> captureLog_;
    std::set<HotkeyAction> chosenRefs_;
    std::vector<bool> numberHotKeyRefs_;
    QObject* hotkeysSubscription_ = nullptr;
    bool eventHandler_ = false;
    std::set<HotkeyAction> failedActions_;
};

}
