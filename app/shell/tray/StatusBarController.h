#pragma once
#include "app/shell/AppWindows.h"
#include "core/cards/Skin.h"
#include "core/hover/NotchZone.h"
#include "core/popup/PopupAutoClose.h"
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QQmlEngine;
class QQuickItem;
class QScreen;
class QWindow;

namespace morvel {

struct AppState;
class ClipPanel;
class HotkeyManager;
class PointerMonitor;
class SettingsStore;
class Tray;

// What the status menu's items do; an empty action, or one whose window is not built, leaves its
// item disabled.
struct StatusMenuActions {
    std::function<void()> openLibrary;
    std::function<void()> openSettings;
    std::function<void()> showAbout;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;
};

// Everything the controller uses from outside. The hooks belong to subsystems around the popup;
// an empty hook does nothing (or gives the answer noted beside it).
struct StatusBarServices {
    Tray& tray;
    SettingsStore& settings;
    Scheduler& scheduler;
    AppState& appState;
    PointerMonitor& pointer;
    ActiveWindowTracker& windows;
    // The engine the panel's views are made in (made on first use).
    std::function<QQmlEngine&()> engine = {};
    std::function<void(const std::function<QString()>&)> captureLog = {};
    StatusMenuActions menu = {};
    // The windows built so far.
    AppWindows appWindows = {};
    // Whether windows can be see-through (a compositing manager runs); empty: ask the X server.
    // Without one the popup appears and goes without fading or growing.
    std::function<bool()> compositing = {};

    // Whether the clip history is open: no popup shows while it is not (empty: it is).
    std::function<bool()> historyOpen = {};
    // The clipboard watcher: look at the clipboard now.
    std::function<void()> checkClipboardNow = {};
    // The clip store's count of its own clipboard writes not yet seen by the watcher (empty: 0).
    std::function<int()> pendingStoreWriteSkips = {};
    // The hover-screens choice: may resting at this screen's top open the popup (empty: yes).
    std::function<bool(const QScreen&)> allowsHover = {};
    // The paste simulator: paste into `target` once it holds the keyboard again, then run `then`.
    std::function<void(const std::optional<WindowInfo>& target, double since, std::function<void()> then)>
        pasteWhenReady = {};
    // The paste simulator: paste into the window in front now.
    std::function<void()> pasteIntoFrontmostApp = {};
    // The clip store: how many clips the history holds; write the clip at this position (0 =
    // newest) to the clipboard and make it the newest.
    std::function<int()> historyCount = {};
    std::function<void(int position)> writeHistoryItem = {};
    // Quick edit, on the clipboard's plain text (else the newest text clip's, else none).
    std::function<void()> showQuickEdit = {};
    // The quick-paste tip's feature was used.
    std::function<void()> quickPasteUsed = {};
    // The settings window's mat colour panel is open (keeps a skin preview open).
    std::function<bool()> matColorPanelOpen = {};
};

// The tray item and the popup panel it owns: the item's icon follows whether capture is paused, a
// left click toggles the popup, a right click opens the status menu; the global hotkeys arrive
// here as actions; the popup opens on the screen under the pointer, hangs from its top centre,
// closes when another window takes the keyboard, when the user clicks elsewhere, or (when the
// setting is on) once the pointer has stayed away; resting the pointer at the top centre of a
// screen opens it; skin changes restyle it and open it briefly as a preview.
//
// For the popup view: the panel hosts one Qt Quick item, made by the factory given to
// setPopupContentFactory() when the panel is first built. The view follows popupWillShow,
// popupWillHide and popupSessionExpired, and closes the popup with hidePopup() or
// pasteAfterClosing() after a pick.
class StatusBarController final : public QObject {
    Q_OBJECT
public:
    // Panel geometry and timing, in points and seconds.
    static constexpr double panelWidth = 760;
    static constexpr double panelHeight = 340;
    static constexpr double cornerRadius = 20;
    static constexpr double popupStartScale = 0.82;
    static constexpr double popupAnimDuration = 0.3;
    static constexpr double popupCloseDuration = 0.2;
    static constexpr double popupFastCloseDuration = 0.08;
    static constexpr double awayPollInterval = 0.15;
    static constexpr double skinPreviewDuration = 3.0;
    static constexpr double activationRetryInterval = 0.1;
    // How long a press that came before the history opened is still answered once it opens.
    static constexpr double earlyPressLifetime = 5.0;

    // Makes the popup view's root item in `engine`, as a child of `parent`, which it fills.
    // topInset: the height to keep free at the view's top (0: no screen has a notch here).
    using PopupContentFactory = std::function<QQuickItem*(QQmlEngine& engine, QQuickItem* parent, double topInset)>;

    explicit StatusBarController(StatusBarServices services, QObject* parent = nullptr);
    ~StatusBarController() override;

    // Once, at start: the tray item and every subscription, observer and monitor.
    void setup();
    // Routes the hotkeys' presses to the actions below.
    void connectHotkeys(HotkeyManager& hotkeys);
    // The view is made when the panel is built, or at once when the panel already exists.
    void setPopupContentFactory(PopupContentFactory factory);

    // The popup.
    void showPopup(bool asPreview);
    // Closes in 0.2 s (0.08 s when fast); `then` runs once the panel is gone, or at once when it
    // is not open.
    void hidePopup(bool fast, std::function<void()> then = {});
    // Closes fast, then pastes into the window that was in front when the popup opened.
    void pasteAfterClosing(std::function<void()> then = {});
    void togglePopup();
    void pasteHistoryItem(int position);
    // The history is open: the popup asked for by a press shortly before shows now.
    void historyOpened();

    ClipPanel* popupPanel() const { return popupPanel_; }
    bool isClosing() const { return isClosing_; }
    bool isPinned() const { return isPinned_; }
    bool isPreviewingSkin() const { return isPreviewingSkin_; }
    bool isInNotchZone() const { return isInNotchZone_; }
    bool awayWatchRunning() const { return awayTimer_ != 0; }
    std::optional<double> lastClosedAt() const { return lastClosedAt_; }
    const std::optional<WindowInfo>& previousFrontmostApp() const { return previousFrontmostApp_; }
    // The panel's screen while it is visible.
    QScreen* popupScreen() const;
    // The panel is visible and holds the keyboard.
    bool popupHoldsKeyboard() const;
    // The panel's frame while it is visible and not closing (the toast hangs below it).
    std::optional<QRect> openPopupFrame() const;

    // The screen under the pointer, else the primary screen.
    static QScreen* targetScreen(QPoint pointer);
    // The hover zone of a screen from the current settings; a given placement replaces the
    // setting's.
    static NotchZone notchZone(const QScreen& screen, const SettingsStore& settings,
                               std::optional<ZonePlacement> placement = std::nullopt);

    // Skin preview, for the settings window.
    void previewSkinChange();
    void makeRoomForPreview();

    int menuTrackingDepth() const { return menuTrackingDepth_; }
    // The status menu as the right click builds it; the caller owns it.
    QMenu* buildStatusMenu();

signals:
    // Posted by a normal show whose last close began a minute or more before, just before
    // popupWillShow.
    void popupSessionExpired();
    void popupWillShow();
    // Every close that starts, previews included.
    void popupWillHide();
    // The jot panel closed (posted by the jot panel, observed by the reminders).
    void jotDidClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tray and menu.
    void updateStatusIcon(bool captureEnabled);
    void statusItemClicked();
    void showStatusMenu();
    // Hotkey actions.
    // Whether the history is open; else the press is kept for historyOpened().
    bool historyReadyFor(bool pinned);
    void openQuickEdit();
    void pasteHistoryByDigit(int digit);
    void togglePinnedPopup();
    // Panel.
    void buildPanel();
    void makeContent();
    void setPinned(bool pinned);
    void placeOnScreensChanged();
    void updateCornerOutline();
    void panelResignedKey();
    void installClickMonitor();
    void removeClickMonitor();
    void giveFocusBack();
    void insistOnKeyboard(std::uint64_t generation, int attempts);
    QPoint pointer() const;
    bool animates() const;
    // Notch hover and auto-close.
    void pointerMoved();
    bool pointerInNotchZone();
    void startAwayWatch();
    void stopAwayWatch();
    void pollPointer();
    bool isEngaged() const;
    // Skin.
    void applySkinChrome(Skin skin);
    void scheduleSkinPreviewHide();

    StatusBarServices s_;
    PopupContentFactory contentFactory_;

    ClipPanel* popupPanel_ = nullptr;
    QQuickItem* chrome_ = nullptr;
    QPointer<QQuickItem> content_;
    bool clickMonitor_ = false;
    std::optional<WindowInfo> previousFrontmostApp_;
    Scheduler::Token notchShowTask_ = 0;
    bool isInNotchZone_ = false;
    PopupAutoClose::Watch awayWatch_;
    Scheduler::Token awayTimer_ = 0;
    bool keyboardUsedThisOpen_ = false;
    bool popupKeyMonitor_ = false;
    int menuTrackingDepth_ = 0;
    bool isPinned_ = false;
    bool isClosing_ = false;
    std::optional<double> lastClosedAt_;
    Scheduler::Token skinPreviewHideTask_ = 0;
    bool isPreviewingSkin_ = false;
    // A press for the popup (pinned or not) that came before the history opened, and when.
    struct EarlyPress {
        double at;
        bool pinned;
    };
    std::optional<EarlyPress> earlyPress_;
    // The panel held the keyboard when its last close began.
    bool heldKeyboardAtClose_ = false;
    // Bumped by every show and close, so a late animation step of an earlier one does nothing.
    std::uint64_t generation_ = 0;
    // The showing (a generation) in which the panel last held the keyboard.
    std::uint64_t keyboardGeneration_ = 0;
};

}
