#pragma once
#include "app/shell/AppState.h"

#include "app/shell/AppMover.h"
#include "app/shell/CaptureLog.h"
#include "app/store/StoreServices.h"
#include "core/base/Uuid.h"
#include "core/onboarding/InstallEvidence.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QQmlEngine;

namespace morvel {

class AccessibilityTrust;
class AppDefaults;
class AutostartLoginItem;
class BridgeServer;
class BrowserBridge;
class NativeHostInstaller;
class MotionPreference;
class OnboardingWindow;
class QmlWarmUp;
class Capture;
class QuickEditPanel;
class SequentialPastePanel;
class Popup;
class Updater;
class LibraryWindow;
class AboutWindow;
class MainMenu;
class WindowLevelKeeper;
class ThumbnailCache;
class ClipboardStore;
class DesktopSearchProvider;
class EwmhActiveWindowTracker;
class HotkeyManager;
class HoverScreensController;
class StrandedNotice;
class NotchZonePreview;
class SyncAccount;
class SyncCoordinator;
class HelperTipStore;
class JsonDefaultsFile;
class QtClipboard;
class QtScheduler;
class QuitConfirmation;
class SettingsPanel;
class SettingsStore;
class SingleInstance;
class StatusBarController;
class SystemTray;
class TipEngine;
class ToastCenter;
class QuitSignals;
class FreedesktopNotifications;
class Notifications;
class SystemdReminderBackups;
class JotPanel;
class ReminderCard;
class ReminderCardPanel;
class ReminderScheduler;
class ReminderSheet;
class PortalMotionPreference;
class SessionPresence;
class WallClockWatch;
class X11KeyGrabber;
class X11PointerMonitor;
class X11Screens;

// The application's start and stop: the services in their fixed order, once per process.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Queued by main() so that it runs inside the event loop.
    void applicationDidFinishLaunching();
    // Connected to aboutToQuit: Quit, SIGTERM, SIGINT and SIGHUP all end here.
    void applicationWillTerminate();

private:
    // Starts the application, or first shows the onboarding when this looks like a first start.
    void startOrOnboard();
    void startApp(bool askForAccessibility);
    void requestAccessibilityIfNeeded();
    LaunchFacts launchFacts();
    // First use creates them, after the rename of the earlier product's data.
    SettingsStore& settings();
    CaptureLog& captureLog();
    QQmlEngine& engine();
    // The desktop's wish for less motion, for the onboarding and the popup.
    MotionPreference& motion();
    void reportDefaultsStandingIn();
    void tellTakenHotkeys();
    Notifications& notifications();
    void openStore();
    void startDesktopSearch();
    void startSync();
    StoreServices storeServices();
    void startCapture();
    SequentialPastePanel& sequentialPastePanel();
    QuickEditPanel& quickEditPanel();
    void startBridge();
    void startPopup();
    // Which screens hovering opens the popup on, and the question when none of them is connected.
    void startHoverScreens();
    // Flashes the hover zones of the connected screen with this id.
    void flashZones(const QString& screenId);
    // The popup's view in the panel, once the store and capture run.
    void startPopupView();
    // Brings the library up (made on first use); with a clip, that clip shown selected.
    void openLibrary(const std::optional<Uuid>& clip);
    // Reminders come due from here on; those that fell due while Morvel was not running come now.
    void startReminders();
    // The reminder sheet for a clip, once the popup has gone (it gives the keyboard back as it goes).
    void pickReminderTime(const Uuid& clip);
    // The jot panel, offered after the copies of the chosen kinds.
    void startJotPanel();
    // What the toasts hang below: the open popup, or a jot near the top of the screen.
    std::optional<QRect> toastAnchor() const;
    void quit();
    SettingsPanel& settingsPanel();
    Updater& updater();
    // What moving into the Applications folder uses (the settings window's action too).
    MoveServices moveServices();

    std::optional<QString> dataHome_;
    std::optional<QString> dataFolder_;
    std::unique_ptr<QtScheduler> scheduler_;
    std::unique_ptr<JsonDefaultsFile> defaultsFile_;
    std::unique_ptr<AppDefaults> defaults_;
    std::unique_ptr<AutostartLoginItem> loginItem_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<CaptureLog> captureLog_;
    std::unique_ptr<QuitSignals> signals_;
    // Taken before anything of this launch writes a key of ours.
    InstallEvidence evidence_;
    std::unique_ptr<AccessibilityTrust> accessTrust_;
    std::unique_ptr<PortalMotionPreference> motion_;
    std::unique_ptr<OnboardingWindow> onboarding_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<QmlWarmUp> warmUp_;
    std::unique_ptr<SystemTray> tray_;
    std::unique_ptr<X11PointerMonitor> pointer_;
    std::unique_ptr<EwmhActiveWindowTracker> windows_;
    std::unique_ptr<X11Screens> screens_;
    std::unique_ptr<HoverScreensController> hoverScreens_;
    std::unique_ptr<StrandedNotice> strandedNotice_;
    std::unique_ptr<NotchZonePreview> zonePreview_;
    std::unique_ptr<StatusBarController> statusBar_;
    std::unique_ptr<X11KeyGrabber> keyGrabber_;
    std::unique_ptr<HotkeyManager> hotkeys_;
    std::unique_ptr<QuitConfirmation> quitConfirmation_;
    std::unique_ptr<ToastCenter> toasts_;
    std::unique_ptr<TipEngine> tips_;
    std::unique_ptr<HelperTipStore> helperTips_;
    std::unique_ptr<QtClipboard> clipboard_;
    std::unique_ptr<ClipboardStore> store_;
    std::unique_ptr<DesktopSearchProvider> searchProvider_;
    std::unique_ptr<SyncAccount> syncAccount_;
    std::unique_ptr<SyncCoordinator> sync_;
    std::unique_ptr<Capture> capture_;
    // Made on the first sequential paste.
    std::unique_ptr<SequentialPastePanel> sequentialPastePanel_;
    std::unique_ptr<QuickEditPanel> quickEditPanel_;
    std::unique_ptr<BridgeServer> bridgeServer_;
    std::unique_ptr<NativeHostInstaller> hostInstaller_;
    std::unique_ptr<BrowserBridge> browserBridge_;
    std::unique_ptr<ThumbnailCache> thumbnails_;
    std::unique_ptr<Popup> popup_;
    std::unique_ptr<LibraryWindow> library_;
    std::unique_ptr<WallClockWatch> wallClock_;
    std::unique_ptr<SessionPresence> presence_;
    std::unique_ptr<FreedesktopNotifications> notifications_;
    std::unique_ptr<SystemdReminderBackups> reminderBackups_;
    std::unique_ptr<ReminderCard> reminderCard_;
    std::unique_ptr<ReminderCardPanel> reminderCardPanel_;
    std::unique_ptr<ReminderScheduler> reminders_;
    std::unique_ptr<ReminderSheet> reminderSheet_;
    std::unique_ptr<JotPanel> jotPanel_;
    AppState appState_;
    // The keys every normal window of ours has (Ctrl+, Ctrl+Q, Ctrl+W, Ctrl+M).
    std::unique_ptr<MainMenu> mainMenu_;
    std::unique_ptr<WindowLevelKeeper> levelKeeper_;
    std::unique_ptr<AboutWindow> about_;
    // Last, so that the window goes before the services it shows.
    std::unique_ptr<SettingsPanel> settingsPanel_;
    std::unique_ptr<Updater> updater_;
    bool handedOver_ = false;
};

}
