#pragma once
#include <QObject>
#include <functional>

class QMenu;

namespace morvel {

class SettingsStore;
class Tray;

// What the status menu's items do; an empty action leaves its item disabled.
struct StatusMenuActions {
    std::function<void()> openLibrary;
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;
};

// The tray item: its icon follows whether capture is paused, a left click toggles the popup, a
// right click opens the status menu, built anew each time. It also counts the menus being
// tracked anywhere in the application, which keeps the popup open while one is up.
class StatusBarController final : public QObject {
    Q_OBJECT
public:
    StatusBarController(Tray& tray, SettingsStore& settings, StatusMenuActions actions, QObject* parent = nullptr);
    ~StatusBarController() override;

    void setup();
    // The popup's toggle, set by the popup once it exists.
    void setTogglePopup(std::function<void()> toggle) { togglePopup_ = std::move(toggle); }

    int menuTrackingDepth() const { return menuTrackingDepth_; }
    // The status menu as the right click builds it; the caller owns it.
    QMenu* buildStatusMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateStatusIcon(bool captureEnabled);
    void statusItemClicked();
    void showStatusMenu();

    Tray& tray_;
    SettingsStore& settings_;
    StatusMenuActions actions_;
    std::function<void()> togglePopup_;
    int menuTrackingDepth_ = 0;
};

}
