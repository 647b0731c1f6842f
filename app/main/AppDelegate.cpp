/*
 * Starts, wires together and ends the application's parts. Launch goes in stages: the rename and
 * the single-instance check, then either the onboarding or startApp(), which brings up the tray,
 * hotkeys and tips; half a second later openStore() opens the history and with it capture, the
 * popup's view, reminders and the browser bridge, and sync follows once the clips are read. The
 * parts reach each other through callbacks that look a member up when called, so many of these
 * test first whether it exists yet. applicationWillTerminate() takes the parts down in an order
 * that respects what they borrow.
 */
#include "app/main/AppDelegate.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/DesktopSearchIndexer.h"
#include "app/store/enrichment/TextRecognizer.h"
#include "app/shell/AppMover.h"
#include "app/shell/AppWindows.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/CaptureLog.h"
#include "app/shell/tips/CardTips.h"
#include "app/shell/tips/HelperTipContent.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/hotkeys/HotkeyRefusals.h"
#include "app/shell/LegacyRename.h"
#include "app/shell/AboutWindow.h"
#include "app/shell/MainMenu.h"
#include "app/shell/WindowLevelKeeper.h"
#include "app/shell/MorvelLinks.h"
#include "app/shell/MoveToApplicationsWindow.h"
#include "app/shell/QmlWarmUp.h"
#include "app/shell/QuitConfirmation.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/StoreOpenAlert.h"
#include "app/shell/tray/StatusBarController.h"
#include "app/shell/tips/TipEngine.h"
#include "app/shell/ToastCenter.h"
#include "app/bridge/BridgeServer.h"
#include "app/bridge/BrowserBridge.h"
#include "app/bridge/NativeHostInstaller.h"
#include "app/capture/BackgroundRemover.h"
#include "app/capture/Capture.h"
#include "app/capture/QuickEditPanel.h"
#include "app/capture/SequentialPastePanel.h"
#include "app/capture/ClipboardMonitor.h"
#include "app/capture/PasteSimulator.h"
#include "app/notes/JotPanel.h"
#include "app/shell/EngineWindow.h"
#include "app/notes/ReminderCard.h"
#include "app/notes/ReminderCardPanel.h"
#include "app/notes/ReminderMenuItems.h"
#include "app/notes/ReminderScheduler.h"
#include "app/notes/ReminderSheet.h"
#include "app/hover/HoverPlacementPicker.h"
#include "app/hover/HoverScreensController.h"
#include "app/hover/HoverScreensPicker.h"
#include "app/hover/NotchZonePreview.h"
#include "app/hover/OnboardingRecord.h"
#include "app/hover/OnboardingWindow.h"
#include "app/hover/StrandedNotice.h"
#include "app/popup/Popup.h"
#include "app/popup/module/PopupModule.h"
#include "app/settings/MatColorPanel.h"
#include "app/settings/SettingsPanel.h"
#include "app/settings/SettingsSection.h"
#include "app/settings/updates/UpdateBuildConfig.h"
#include "app/settings/updates/Updater.h"
#include "app/sync/SyncSettingsModel.h"
#include "app/library/LibraryWindow.h"
#include "app/library/module/LibraryModule.h"
#include "app/store/ClipboardStore.h"
#include "app/store/desktopsearch/DesktopSearchProvider.h"
#include "app/store/StoreOpenError.h"
#include "app/sync/SyncAccount.h"
#include "app/sync/SyncCoordinator.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "core/base/DataPaths.h"
#include "core/base/UserLocale.h"
#include "core/onboarding/OnboardingPolicy.h"
#include "platform/clipboard/ClipboardText.h"
#include "platform/session/AutostartLoginItem.h"
#include "platform/session/DBusSingleInstance.h"
#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/desktop/SystemdReminderBackups.h"
#include "platform/session/PortalMotionPreference.h"
#include "platform/session/SessionPresence.h"
#include "platform/time/WallClockWatch.h"
#include "platform/windows/EwmhActiveWindowTracker.h"
#include "platform/windows/FileManager.h"
#include "platform/files/JsonDefaultsFile.h"
#include "platform/cloud/SyncBackend.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/SessionAccessibilityTrust.h"
#include "platform/windows/X11WindowList.h"
#include "platform/files/SystemLog.h"
#include "platform/desktop/SystemTray.h"
#include "platform/session/UserAccount.h"
#include "platform/session/UnixSignalRelay.h"
#include "platform/input/X11KeyGrabber.h"
#include "platform/input/X11PointerMonitor.h"
#include "platform/session/X11Session.h"
#include "platform/files/XdgPaths.h"
#include "platform/windows/X11Screens.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QTimeZone>

namespace morvel {

namespace {

// The windows built so far; a window not built yet is offered nowhere and its hotkey is left to
// other programs. Building one switches it on here.
constexpr AppWindows windowsBuilt{.library = true, .quickEdit = true, .jot = true, .settings = true};

// The view returned points into `holder`, which the caller must keep alive and unchanged for as
// long as it reads the view. A variable that is set but empty gives an empty view, not nothing.
std::optional<std::string_view> environment(const char* name, QByteArray& holder)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    holder = qgetenv(name);
    return std::string_view(holder.constData(), static_cast<std::size_t>(holder.size()));
}

// One of DataPaths' places, from this process's HOME and XDG_DATA_HOME.
using DataPlace = std::optional<std::string> (*)(std::optional<std::string_view>, std::optional<std::string_view>);
std::optional<QString> dataPlace(DataPlace place)
{
    // Two holders, because both views are read by the same call: with one, the second variable
    // would overwrite the bytes the first view points to.
    QByteArray home, xdg;
    const auto path = place(environment("HOME", home), environment("XDG_DATA_HOME", xdg));
    if (!path)
        return std::nullopt;
    return QString::fromStdString(*path);
}

std::optional<QString> environmentValue(const char* name)
{
    // The same distinction as environment(), but the result owns its text and may be kept: unset
    // gives nothing, set but empty gives an empty string.
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

// The user's calendar now: the zone is read afresh, so a change of zone counts at once.
Calendar userCalendar() { return Calendar(QTimeZone::systemTimeZoneId().toStdString(), UserLocale::current()); }

// The kernel's version as three numbers ("6.1.0-18-amd64" gives 6, 1, 0).
void osVersion(LaunchFacts& facts)
{
    // The third number is optional: "6.8-rc1" matches with 6 and 8, and its empty third capture
    // turns into 0.
    const auto match =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?")).match(QSysInfo::kernelVersion());
    // A version of another shape leaves the numbers in `facts` as they were.
    if (!match.hasMatch())
        return;
    facts.osMajor = match.captured(1).toInt();
    facts.osMinor = match.captured(2).toInt();
    facts.osPatch = match.captured(3).toInt();
}

}

// These members lend themselves to one another: the defaults take both the file and the scheduler
// by reference. Members are initialised in the order the class declares them, not the order
// written here, so the declarations must keep the file and the scheduler ahead of the defaults.
AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , dataHome_(dataPlace(&DataPaths::dataHome))
    , dataFolder_(dataPlace(&DataPaths::dataFolder))
    , scheduler_(std::make_unique<QtScheduler>())
    , defaultsFile_(std::make_unique<JsonDefaultsFile>(JsonDefaultsFile::standardPath()))
    , defaults_(std::make_unique<AppDefaults>(*defaultsFile_, *scheduler_))
    , loginItem_(std::make_unique<AutostartLoginItem>(AutostartLoginItem::standardPath(),
                                                      QCoreApplication::applicationFilePath()))
{
    signals_ = std::make_unique<UnixSignalRelay>();
    // The end of a session is no question: exit() ends every event loop, an alert's or a menu's too,
    // where quit() would ask the windows first and an alert that cannot be closed would refuse.
    signals_->onQuit([](int) { QCoreApplication::exit(0); });
}

AppDelegate::~AppDelegate() = default;

MotionPreference& AppDelegate::motion()
{
    // Made on first use and not replaced afterwards, so callers may hold on to the reference; the
    // onboarding and the popup both do.
    if (!motion_)
        motion_ = std::make_unique<PortalMotionPreference>();
    return *motion_;
}

SettingsStore& AppDelegate::settings()
{
    // The settings are first needed early in the launch, long before the store is open. The hooks
    // therefore look the store up each time they run and do nothing while there is none.
    if (!settings_) {
        SettingsHooks hooks;
        hooks.enforceHistoryLimit = [this] {
            if (store_)
                store_->enforceLimit();
        };
        hooks.indexAllClips = [this] {
            if (!store_)
                return;
            // Indexing now would take in only the clips read so far. The connection ends itself
            // after the first signal, so one request leads to one indexing.
            if (store_->loading())  // every clip, once they are all read
                connect(
                    store_.get(), &ClipboardStore::historyLoaded, this,
                    [this] { store_->desktopSearch().index(store_->items()); }, Qt::SingleShotConnection);
            else
                store_->desktopSearch().index(store_->items());
        };
        hooks.purgeClipIndex = [this] {
            if (store_)
                store_->desktopSearch().purgeAll();
        };
        settings_ = std::make_unique<SettingsStore>(*defaults_, *loginItem_, std::move(hooks));
    }
    return *settings_;
}

CaptureLog& AppDelegate::captureLog()
{
    // Made on first use, because steps of the launch write to it well before startApp() runs.
    if (!captureLog_)
        captureLog_ = std::make_unique<CaptureLog>(*defaults_, CaptureLog::isDiagnosticBuild(), dataFolder_);
    return *captureLog_;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Before the rename, so that the earlier product's keys and store count under their own names.
    evidence_ = OnboardingRecord::captureEvidence(*defaults_, dataHome_);
    // The evidence has already been taken from the old names; once this has run, they can no
    // longer be relied on to tell an earlier user from a new one.
    LegacyRename::run(*defaults_, dataHome_);
    // The data folder is private to the user; the clip store, the log and the tips live in it. Made
    // after the rename (which needs it absent) and before anything logs, a first start included.
    if (dataFolder_ && QDir().mkpath(*dataFolder_))
        QFile::setPermissions(*dataFolder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The settings reach the running services: not while the onboarding shows.
    mainMenu_ = std::make_unique<MainMenu>(MainMenu::Commands{.confirmAndQuit = [this] { quit(); },
                                                              .openSettings =
                                                                  [this] {
                                                                      if (statusBar_)
                                                                          settingsPanel().show();
                                                                  }});
    levelKeeper_ = std::make_unique<WindowLevelKeeper>(*scheduler_);
    // Both steps act on the arguments this process was started with, and come before the
    // single-instance check, so they run even in a process that then hands over.
    AppMover::reportPlaceIfAsked(QCoreApplication::arguments(), captureLog(), *defaults_);
    AppMover::finishMoveIfJustMoved(QCoreApplication::arguments(), captureLog(), *defaults_, settings(), *loginItem_);

    instance_ = std::make_unique<DBusSingleInstance>(DBusSingleInstance::standardLockFolder());
    if (!instance_->acquire({})) {
        // Set before the exit, so that applicationWillTerminate() knows this process started
        // nothing and must leave the defaults file to the one already running.
        handedOver_ = true;
        QCoreApplication::exit(0);
        return;
    }
    if (AppMover::offerAtLaunchIfNeeded(moveServices()))
        return;  // moving: this process ends and the moved copy starts
    // Queued, so the launch callback returns first and the onboarding or the application starts
    // from a turn of the event loop.
    QMetaObject::invokeMethod(
        this, [this] { startOrOnboard(); }, Qt::QueuedConnection);
}

void AppDelegate::startOrOnboard()
{
    // Decided from the evidence gathered before the rename, not from what the defaults hold now.
    const OnboardingDecision decision = OnboardingPolicy::decide(evidence_);
    if (decision.kind == OnboardingDecision::Case::skip) {
        // Written only when the decision asks for it; an onboarding skipped for another reason
        // leaves the record alone.
        if (decision.recordNotNeeded)
            OnboardingRecord::set(*defaults_, OnboardingState::notNeeded);
        startApp(true);
        return;
    }
    accessTrust_ = std::make_unique<SessionAccessibilityTrust>();
    // The list of steps depends on whether access is already granted, so the place to resume at
    // has to be worked out against this very list and not a fixed numbering.
    std::vector<OnboardingStep> steps = OnboardingPolicy::steps(accessTrust_->isTrusted());
    const int start = OnboardingPolicy::resumeIndex(decision.resumeAt, steps);
    OnboardingServices services{
        .scheduler = *scheduler_, .defaults = *defaults_, .trust = *accessTrust_, .settings = settings()};
    services.engine = [this]() -> QQmlEngine& { return engine(); };
    services.fullName = UserAccount::fullName();
    services.terminate = [] { QCoreApplication::quit(); };
    // The toasts are made in startApp(), so a message sent while the onboarding is still under way
    // has nowhere to show and is dropped.
    services.toast = [this](const QString& message, const QString& icon) {
        if (toasts_)
            toasts_->show(message, icon);
    };
    services.openLink = [](const QUrl& url) { MorvelLinks::open(url); };
    services.pointer = [] { return QPointF(QCursor::pos()); };
    // Kept as a member rather than lent for the onboarding alone: startPopup() finds it and goes
    // on using the same monitor.
    pointer_ = std::make_unique<X11PointerMonitor>();
    services.pointerMonitor = pointer_.get();
    services.compositing = [] { return X11Session::hasCompositor(); };
    services.motion = &motion();
    // The window borrows the trust, the pointer monitor and the settings by reference or pointer.
    // It is not dropped when it finishes but in applicationWillTerminate(), while the things it
    // borrows still exist.
    onboarding_ = std::make_unique<OnboardingWindow>(std::move(services));
    // Finished, the application starts; the onboarding already settled the question of access.
    onboarding_->show(std::move(steps), start, [this] { startApp(false); });
}

void AppDelegate::startApp(bool askForAccessibility)
{
    // Waits on the wall clock re-arm at once when the clock is set.
    wallClock_ = std::make_unique<WallClockWatch>();
    // The scheduler stays for the whole run, while the watch is the one that sends the signal.
    // Reminders listen to the same watch later, so it has to exist before openStore() runs.
    connect(wallClock_.get(), &WallClockWatch::clockSet, this, [this] { scheduler_->wallClockChanged(); });

    // First of the larger steps, because it makes the status bar that the toasts' anchor and the
    // hotkeys below use without testing for it.
    startPopup();
    toasts_ = std::make_unique<ToastCenter>(*scheduler_);
    // Given as a callback and not a rectangle, since the popup and the jot come and go while the
    // toast centre stays.
    toasts_->setPopupFrame([this] { return toastAnchor(); });
    // Needs the toasts, as it may show up to two messages at once: one for single settings and one
    // for the file.
    reportDefaultsStandingIn();

    captureLog().logLaunchSnapshot(launchFacts());

    keyGrabber_ = std::make_unique<X11KeyGrabber>();
    hotkeys_ =
        std::make_unique<HotkeyManager>(*keyGrabber_, settings(), windowsBuilt,
                                        [this](const std::function<QString()>& message) { captureLog().log(message); });
    // Connected before the keys are registered, so that no shortcut can arrive while nothing
    // listens for it.
    statusBar_->connectHotkeys(*hotkeys_);
    hotkeys_->registerAll();
    // A shortcut another program holds is told once the notification server has answered.
    notifications();
    scheduler_->schedule(2.0, [this] { tellTakenHotkeys(); });
    updater().start();

    // The tips and their store are made here and not with the history: openStore() uses the tip
    // store even when there is no data folder, and the popup's view borrows both.
    tips_ = std::make_unique<TipEngine>(scheduler_->clock());
    CardTips::configure(*tips_, captureLog(), environmentValue("MORVEL_TEST_DATA"), dataFolder_);
    HelperTipContent::registerAll(*tips_);
    helperTips_ = std::make_unique<HelperTipStore>(*defaults_);

    if (askForAccessibility)
        requestAccessibilityIfNeeded();

    // The store and the views' engine come a moment after start, so that they do not hold up the
    // tray's embedding handshake, which needs the event loop.
    scheduler_->schedule(0.5, [this] { openStore(); });
    // The engine is made on first use, so if a window has opened before this second is over, the
    // call finds it ready and does nothing more.
    scheduler_->schedule(1.0, [this] { engine(); });
    // Well after that, on an idle moment, the first opening of every window is readied.
    warmUp_ = std::make_unique<QmlWarmUp>(*scheduler_, [this]() -> QQmlEngine& { return engine(); });
    warmUp_->start(5.0);
}

QQmlEngine& AppDelegate::engine()
{
    // One engine serves the parts that are handed this function. They receive a callback instead
    // of a reference, so wiring them up does not make the engine and the cost falls on the first
    // that needs it.
    if (!engine_)
        engine_ = std::make_unique<QQmlApplicationEngine>();
    return *engine_;
}

// The tray item and the popup it owns, with the services around them that exist so far.
void AppDelegate::startPopup()
{
    tray_ = std::make_unique<SystemTray>();
    if (!pointer_)  // the onboarding's rehearsal may have made it
        pointer_ = std::make_unique<X11PointerMonitor>();
    windows_ = std::make_unique<EwmhActiveWindowTracker>();
    // Comes after the pointer monitor and before the status bar: the notices made in it read the
    // pointer, and the status bar's services ask the hover screens whether a screen allows
    // hovering.
    startHoverScreens();
    StatusBarServices services{.tray = *tray_,
                               .settings = settings(),
                               .scheduler = *scheduler_,
                               .appState = appState_,
                               .pointer = *pointer_,
                               .windows = *windows_};
    services.engine = [this]() -> QQmlEngine& { return engine(); };
    services.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
    services.menu.quit = [this] { quit(); };
    services.menu.openSettings = [this] { settingsPanel().show(); };
    services.menu.showAbout = [this] {
        if (!about_)
            about_ = std::make_unique<AboutWindow>([this]() -> QQmlEngine& { return engine(); });
        about_->show();
    };
    services.menu.checkForUpdates = [this] { updater().checkFromUser(); };
    // Reads the member directly instead of calling settingsPanel(), which would build the whole
    // window just to answer that its colour panel is closed.
    services.matColorPanelOpen = [this] { return settingsPanel_ && settingsPanel_->matColorPanel().isOpen(); };
    services.menu.openLibrary = [this] { openLibrary(std::nullopt); };
    // The store is set only once it has opened, so this answers false during the first moments and
    // for the whole run when there is no data folder.
    services.historyOpen = [this] { return store_ != nullptr; };
    services.appWindows = windowsBuilt;
    services.checkClipboardNow = [this] {
        if (capture_)
            capture_->monitor().checkNow();
    };
    // The continuation is called even when there is no capture to paste with; otherwise whatever
    // the caller left waiting on it would never go on.
    services.pasteWhenReady = [this](const std::optional<WindowInfo>& target, double since,
                                     std::function<void()> then) {
        if (capture_)
            capture_->simulator().pasteWhenReady(target, since, std::move(then));
        else if (then)
            then();
    };
    services.pasteIntoFrontmostApp = [this] {
        if (capture_)
            capture_->simulator().pasteIntoFrontmostApp(std::nullopt, 0, {});
    };
    services.pendingStoreWriteSkips = [this] { return store_ ? store_->ledger().pendingSkips() : 0; };
    services.historyCount = [this] { return store_ ? static_cast<int>(store_->items().size()) : 0; };
    services.writeHistoryItem = [this](int position) {
        // With three clips, positions 0 to 2 are written and -1 or 3 does nothing. The sign is
        // tested before the cast, as a negative number would turn into a huge unsigned one.
        if (store_ && position >= 0 && static_cast<std::size_t>(position) < store_->items().size()) {
            // Copied out of the list, so the clip stays valid whatever the write does to the list
            // it came from.
            const ClipItem item = store_->items()[static_cast<std::size_t>(position)];
            store_->writeToClipboard(item, false, true);
        }
    };
    services.showQuickEdit = [this] {
        if (capture_)
            quickEditPanel().open();
    };
    services.allowsHover = [this](const QScreen& screen) { return hoverScreens_->allowsHover(screen); };
    // A quick paste can come before the tip store is made, and then simply does not count as a
    // use.
    services.quickPasteUsed = [this] {
        if (helperTips_)
            helperTips_->used(HelperTip::quickPaste);
    };
    statusBar_ = std::make_unique<StatusBarController>(std::move(services));
    statusBar_->setup();
    // Held back until the status bar is set up, because the controller's callbacks and the status
    // bar refer to each other. The stranded notice and the zone preview its callbacks use exist by
    // now too.
    hoverScreens_->start();
    quitConfirmation_ = std::make_unique<QuitConfirmation>(
        QuitConfirmation::Services{.scheduler = *scheduler_,
                                   .statusBar = *statusBar_,
                                   .terminate = [] { QCoreApplication::quit(); },
                                   .unsaved = [this]() -> QuitConfirmation::Unsaved {
                                       // The store is asked to save before the question is put, so
                                       // the user hears only of clips that still could not be
                                       // saved. No store, or nothing left unsaved, gives an empty
                                       // answer; otherwise the count goes with the reason, which
                                       // is an empty text when the store has none.
                                       if (!store_ || store_->saveUnsavedNow().empty())
                                           return {};
                                       return {static_cast<int>(store_->unsavedClips().size()),
                                               QString::fromStdString(store_->saveFailure().value_or(std::string()))};
                                   }});
}

void AppDelegate::startHoverScreens()
{
    // The screens are made first and lent to the controller. They also supply the ids by which the
    // notice and flashZones() recognise a screen.
    screens_ = std::make_unique<X11Screens>();
    HoverScreensServices services{.screens = *screens_, .settings = settings(), .scheduler = *scheduler_};
    services.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
    // The notice is made at the end of this method and is not tested for here, so the controller
    // must not be started before the method has returned.
    services.showStranded = [this] { strandedNotice_->showStranded(); };
    services.dismissStranded = [this] { strandedNotice_->dismiss(); };
    services.flashZones = [this](const QString& id) { flashZones(id); };
    hoverScreens_ = std::make_unique<HoverScreensController>(std::move(services));
    NotchZonePreviewServices preview{.scheduler = *scheduler_, .settings = settings()};
    preview.engine = [this]() -> QQmlEngine& { return engine(); };
    preview.pointer = [this] { return pointer_->position(); };
    preview.compositing = [] { return X11Session::hasCompositor(); };
    zonePreview_ = std::make_unique<NotchZonePreview>(std::move(preview));
    StrandedNoticeServices notice{.scheduler = *scheduler_};
    notice.engine = [this]() -> QQmlEngine& { return engine(); };
    notice.pointer = [this] { return pointer_->position(); };
    notice.screenId = [this](const QScreen& screen) { return screens_->idOf(screen); };
    notice.useScreen = [this](const QString& id) { hoverScreens_->useScreen(id); };
    // The choice is stored first, so that the refresh works from it; the preview then shows the
    // user where hovering now opens the popup.
    notice.useEvery = [this] {
        settings().setHoverScreenChoice(HoverScreenChoice::every);
        hoverScreens_->refresh(false);
        zonePreview_->show(nullptr);
    };
    strandedNotice_ = std::make_unique<StrandedNotice>(std::move(notice));
}

void AppDelegate::flashZones(const QString& screenId)
{
    if (!zonePreview_)
        return;
    // The id is looked up among the screens connected at this moment, since the one it was taken
    // from may be gone by the time the zones are to flash.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screens_->idOf(*screen) == screenId) {
            zonePreview_->show(screen);
            return;
        }
    }
    // Unplugged meanwhile: the screen under the pointer shows where hovering now works.
    zonePreview_->show(nullptr);
}

MoveServices AppDelegate::moveServices()
{
    // Filled afresh for each caller: the offer at launch and the move started from the settings
    // use the same services, and neither keeps the other's.
    MoveServices services{.defaults = *defaults_};
    services.log = [this](const std::function<QString()>& message) { captureLog().log(message); };
    services.executable = QCoreApplication::applicationFilePath();
    services.home = QDir::homePath();
    services.ask = &MoveToApplicationsWindow::ask;
    services.showInFileManager = [](const QStringList& paths) { FileManager::showItems(paths); };
    services.terminate = [] { QCoreApplication::quit(); };
    return services;
}

// Quit asks first once the application runs.
void AppDelegate::quit()
{
    // The confirmation is made at the end of startPopup(). Until then, as during the onboarding,
    // there is no history to lose and the application quits without asking.
    if (quitConfirmation_)
        quitConfirmation_->confirmAndQuit();
    else
        QCoreApplication::quit();
}

// Settings that are defaults standing in for an unreadable file or value: the log says so at every
// launch until a setting is saved; the launch that found the file also tells the user where it is
// kept, and the user is told once of each setting whose stored value cannot be read.
void AppDelegate::reportDefaultsStandingIn()
{
    const auto names = [](const std::vector<std::string>& list) {
        QStringList joined;
        for (const std::string& name : list)
            joined << QString::fromStdString(name);
        return joined.join(QStringLiteral(", "));
    };
    // Two lists are used on purpose: this one names the settings unreadable now, for the log of
    // every launch, while the next one names only those the user has yet to be told of.
    if (const auto& unreadable = settings().unreadableSettings(); !unreadable.empty())
        SystemLog::write(
            ("Morvel: stored settings that cannot be read, their defaults standing in: " + names(unreadable)
             + (settings().historyLimitIsUsers() ? QString() : "; the history is not trimmed until a setting is saved"))
                .toStdString());
    if (const auto toTell = settings().unreadableSettingsToTell(); !toTell.empty())
        toasts_->show(
            (toTell.size() == 1 ? QStringLiteral("Setting unreadable: %1") : QStringLiteral("Settings unreadable: %1"))
                .arg(names(toTell)),
            QStringLiteral("\u26A0\uFE0F"));
    const auto keptAt = defaults_->standingInFor();
    if (!keptAt)
        return;
    SystemLog::write("Morvel: the settings are defaults standing in for the unreadable file kept at " + *keptAt
                     + "; the history is not trimmed until a setting is saved");
    // True only for the launch that found the file; later launches return to the log line above
    // but show no toast.
    if (defaults_->foundUnreadable()) {
        // The toast holds one short line: the folder, written from the home folder.
        QString folder = QFileInfo(QString::fromStdString(*keptAt)).absolutePath();
        const QString home = QDir::homePath();
        // The slash is part of the comparison, so with a home of "/home/user" the folder
        // "/home/user/.config" becomes "~/.config", while "/home/user2/.config" stays as it is.
        if (folder.startsWith(home + QLatin1Char('/')))
            folder = QStringLiteral("~") + folder.mid(home.size());
        toasts_->show(QStringLiteral("Settings unreadable, kept in %1").arg(folder), QStringLiteral("\u26A0\uFE0F"));
    }
}

// The chosen shortcuts another program holds: a notification where a server shows them, else a toast.
void AppDelegate::tellTakenHotkeys()
{
    const QString where = QStringLiteral("Settings \u2192 ") + SettingsSections::title(SettingsSection::opening);
    const auto notice = HotkeyRefusals::toTell(*hotkeys_, *defaults_, where);
    // Nothing to tell covers both no refused shortcut and refusals the check decides not to
    // repeat, so neither the log nor the user gets a line.
    if (!notice)
        return;
    SystemLog::write("Morvel: " + notice->message.body);
    // The answer is optional: a server that has not replied yet counts as missing, and the user
    // gets the toast instead of a notification that might not show.
    if (notifications().available().value_or(false))
        notifications().post(HotkeyRefusals::notificationKey, notice->message);
    else
        toasts_->show(notice->line, QStringLiteral("\u26A0\uFE0F"));
}

Notifications& AppDelegate::notifications()
{
    // The first call, made in startApp(), sets up the connection to the server early; later
    // callers share the same object, the reminders among them.
    if (!notifications_)
        notifications_ = std::make_unique<FreedesktopNotifications>(
            QDBusConnection::sessionBus(), QStringLiteral("Morvel"), QStringLiteral("com.velquor.morvel"));
    return *notifications_;
}

// The one clip store, in the data folder made at launch; settings are read when a rule needs them.
void AppDelegate::openStore()
{
    // Past this point the folder is dereferenced without a test, here and in storeServices() and
    // startSync(). Returning early leaves capture, popup view, reminders and bridge unmade for the
    // run, which is why callbacks elsewhere test for them.
    if (!dataHome_) {
        SystemLog::write("Morvel: no data folder (HOME is not set) — clips are not kept");
        // There is no history to look through, so the tips learn only from the settings which
        // features are in use.
        helperTips_->noteWhatsAlreadyUsed(FeaturesInUse{}, settings());
        return;
    }
    clipboard_ = std::make_unique<QtClipboard>();
    // A store that cannot be opened is left as it is: the user quits, or starts with an empty
    // history while the old file is kept aside.
    QString setAsideFailure;
    // Each round tries to open the store and ends the loop on success. After a failure the user
    // either quits, which leaves the store unset, or has the file moved aside, and the next round
    // then starts with an empty history.
    while (!store_) {
        try {
            store_ = std::make_unique<ClipboardStore>(storeServices());
        } catch (const StoreOpenError& failure) {
            // Carries the failed move of the round before. If the file could not be moved, the
            // next attempt is likely to fail the same way, and the alert then gives both reasons
            // together.
            const QString reason = failure.reason() + setAsideFailure;
            SystemLog::write(
                ("Morvel: failed to create SQLite container for " + failure.path() + ": " + reason).toStdString());
            if (StoreOpenAlert::run(failure.path(), reason) == StoreOpenChoice::quit) {
                QCoreApplication::quit();
                return;
            }
            QString error;
            const auto aside = ClipboardStore::setStoreFileAside(*dataHome_, &error);
            // Cleared after a move that worked, so that a later failure is not blamed on an
            // earlier one.
            setAsideFailure = aside ? QString() : QStringLiteral(" (it could not be moved aside: %1)").arg(error);
            if (aside)
                SystemLog::write("Morvel: the clip store that could not be opened is kept at " + aside->toStdString());
        }
    }
    // Connected straight after opening, before the steps below can make the store send a notice.
    connect(store_.get(), &ClipboardStore::notice, toasts_.get(), &ToastCenter::show);
    store_->removeTemporaryPasteFolders();
    startDesktopSearch();
    // Also builds the popup's view and the reminders, which borrow the capture, so the order
    // inside it matters as much as its place here.
    startCapture();
    startBridge();
    // Told only now, since the popup's content factory has been set by startCapture() and there is
    // something to show for an open history.
    statusBar_->historyOpened();
    // What looks at every clip waits until the older ones are read (off this thread): the tips of
    // features the history already holds count as used, and sync compares the whole history. It
    // comes on a turn of its own, after the store's last batch and the work that ends its loading.
    const auto loaded = [this] {
        helperTips_->noteWhatsAlreadyUsed(store_->featuresInUse(), settings());
        startSync();
    };
    if (store_->loading())
        connect(store_.get(), &ClipboardStore::historyLoaded, this, loaded,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    else
        loaded();
}

StoreServices AppDelegate::storeServices()
{
    // Called once for each attempt to open, as the services are handed over to the store. The
    // runtime folder is an empty text when the variable is not set.
    StoreServices services{.defaults = *defaults_,
                           .scheduler = *scheduler_,
                           .clipboard = *clipboard_,
                           .supportRoot = *dataHome_,
                           .temporaryRoot = qEnvironmentVariable("XDG_RUNTIME_DIR")};
    // The settings are passed as callbacks, not values, so a change made in the settings window
    // holds from the next time the store asks.
    services.historyUnlimited = [this] { return settings().historyUnlimited().get(); };
    services.historyLimit = [this] { return settings().historyLimit().get(); };
    services.historyLimitIsUsers = [this] { return settings().historyLimitIsUsers(); };
    services.blockSensitiveClips = [this] { return settings().blockSensitiveClips().get(); };
    services.linkPreviewsEnabled = [this] { return settings().linkPreviewsEnabled().get(); };
    services.desktopSearchEnabled = [this] { return settings().spotlightIndexingEnabled().get(); };
    services.offMainThread = CaptureServices::threadPool();
    services.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
    services.systemLog = [](const QString& line) { SystemLog::write(line.toStdString()); };
    return services;
}

// The browser bridge follows its setting from here on: host manifests in the browsers and the
// socket server while it is on.
void AppDelegate::startBridge()
{
    // These keep the bytes the two views point to and must last until the socket's path has been
    // worked out.
    QByteArray home, xdg;
    BridgeServices services{*scheduler_,
                            *store_,
                            DataPaths::bridgeSocket(environment("HOME", home), environment("XDG_DATA_HOME", xdg)),
                            QStringLiteral(MORVEL_VERSION),
                            {},
                            {},
                            {},
                            {}};
    // The server and the bridge need each other: the bridge is built on the server, and the server
    // reports back to the bridge. This callback does not test for the bridge, so the server must
    // stay idle until the bridge is made and started below.
    services.noteSeen = [this](const std::optional<std::string>& browser) { browserBridge_->noteSeen(browser); };
    services.recognizeText = [this](const QImage& picture, std::function<void(std::optional<std::string>)> then) {
        // Only the recognised text is passed on; the continuation is moved into the callback
        // because recognition may finish after this call has returned.
        store_->textRecognizer().recognize(
            picture, [then = std::move(then)](const TextRecognizer::Result& result) { then(result.text); });
    };
    services.removeBackground = &BackgroundRemover::removeBackground;
    services.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
    bridgeServer_ = std::make_unique<BridgeServer>(std::move(services));
    hostInstaller_ = std::make_unique<NativeHostInstaller>(
        XdgPaths::configHome(), NativeHostInstaller::installedHelperPath(),
        [this](const std::function<QString()>& message) { captureLog().log(message); });
    browserBridge_ = std::make_unique<BrowserBridge>(
        *defaults_, settings().browserExtensionEnabled(), scheduler_->clock(), *hostInstaller_, *bridgeServer_,
        [this](const std::function<QString()>& message) { captureLog().log(message); });
    // The last step, once server, installer and bridge are all in place.
    browserBridge_->start();
}

// The desktop's search asks for clips over D-Bus; while the setting is on, every clip is indexed
// once a moment after start (the entries are made on the index's own thread).
void AppDelegate::startDesktopSearch()
{
    searchProvider_ =
        std::make_unique<DesktopSearchProvider>(store_->desktopSearch().queue(), [this](const QString& identifier) {
            store_->openDesktopSearchResult(identifier.toStdString());
        });
    searchProvider_->registerOn(QDBusConnection::sessionBus());
    scheduler_->schedule(3.0, [this] {
        // The setting is read when the indexing is about to run and not when it is planned, so
        // switching it off in the meantime prevents it.
        const auto index = [this] {
            if (settings().spotlightIndexingEnabled().get())
                store_->desktopSearch().index(store_->items());
        };
        // With older clips still being read, the wait goes on until they are in, and the indexing
        // then runs once on a later turn of the loop.
        if (store_->loading())
            connect(store_.get(), &ClipboardStore::historyLoaded, this, index,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        else
            index();
    });
}

// Sync follows its settings from here on; its first connection reads the Secret Service off this thread.
void AppDelegate::startSync()
{
    const QString syncFolder = *dataHome_ + "/Morvel/sync";
    // Set before sync starts, so the store knows where incoming files lie before the first can
    // arrive.
    store_->setIncomingFolder(CloudTransport::incomingFolder(syncFolder));
    syncAccount_ = std::make_unique<SyncAccount>(*defaults_, SyncBackend::secretStore());
    // Given by position; the three empty places at the end are the callbacks filled in below.
    SyncCoordinatorServices services{*store_, settings(), *defaults_, *scheduler_, syncFolder, true, {}, {}, {}};
    // The account is asked each time instead of its answer being kept, so the coordinator follows
    // a change of account or key.
    services.database = [this] { return syncAccount_->database(); };
    services.syncKey = [this] { return syncAccount_->syncKey(); };
    services.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
    sync_ = std::make_unique<SyncCoordinator>(std::move(services));
    sync_->start();
}

// The watcher starts, then paste access is read, as the launch's steps say.
void AppDelegate::startCapture()
{
    capture_ = std::make_unique<Capture>(
        Capture::Lent{*clipboard_, *scheduler_, *store_, *windows_}, [this](CaptureServices& s) {
            s.captureEnabled = [this] { return settings().captureEnabled().get(); };
            s.excludedApps = [this] { return settings().excludedApps().get(); };
            s.pasteSpeedMultiplier = [this] { return settings().pasteSpeedMultiplier().get(); };
            // No log while it is off: the watcher then reads no form only the log would want.
            if (captureLog().enabled() && !captureLog().path().isEmpty())
                s.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
            s.toast = [this](const QString& message, const QString& icon) { toasts_->show(message, icon); };
            // The panel itself is tested first, as the popup may not have been made yet when a
            // copy arrives.
            s.popupVisible = [this] { return statusBar_->popupPanel() && statusBar_->popupPanel()->isVisible(); };
            s.popupHoldsKeyboard = [this] { return statusBar_->popupHoldsKeyboard(); };
            s.hidePopup = [this](bool fast, std::function<void()> then) {
                statusBar_->hidePopup(fast, std::move(then));
            };
            s.presentSequentialPastePanel = [this] { sequentialPastePanel().present(); };
            // Looks at the member and does not call sequentialPastePanel(), which would build the
            // panel only to dismiss it.
            s.dismissSequentialPastePanel = [this] {
                if (sequentialPastePanel_)
                    sequentialPastePanel_->dismiss();
            };
        });
    capture_->startWatcher();
    capture_->refreshPasteAccess();
    capture_->registerTestHooksIfAsked();
    // Follows the watcher because the popup borrows the capture; the reminders come after it,
    // since their card opens its menus through the popup.
    startPopupView();
    startReminders();
}

SequentialPastePanel& AppDelegate::sequentialPastePanel()
{
    // Borrows the capture's runner, so it can be made only while the capture exists; its caller is
    // a callback of the capture itself. For the same reason it is dropped before the capture at
    // the end.
    if (!sequentialPastePanel_)
        sequentialPastePanel_ = std::make_unique<SequentialPastePanel>(SequentialPastePanel::Lent{
            *scheduler_, settings(), capture_->runner(), [this] { return statusBar_->popupScreen(); }});
    return *sequentialPastePanel_;
}

QuickEditPanel& AppDelegate::quickEditPanel()
{
    // The callbacks use capture, clipboard and store without testing for them. That holds because
    // the panel is opened through showQuickEdit, which first makes sure there is a capture, and
    // the capture is made after the other two.
    if (!quickEditPanel_)
        quickEditPanel_ = std::make_unique<QuickEditPanel>(QuickEditPanel::Lent{
            .windows = *windows_,
            .copy = [this](const QString& text,
                           const std::optional<WindowInfo>& source) { capture_->monitor().copyUserText(text, source); },
            .readClipboardText = [this](auto done) { ClipboardText::read(*clipboard_, std::move(done)); },
            .newestTextClip = [this]() -> std::optional<QString> {
                // The first text in the list's order is taken and the search stops there; a
                // history without any text gives nothing.
                for (const ClipItem& item : store_->items()) {
                    if (item.content.isText())
                        return QString::fromUtf8(item.content.text());
                }
                return std::nullopt;
            }});
    return *quickEditPanel_;
}

void AppDelegate::startPopupView()
{
    // The popup's and library's QML modules are linked in before any of their views can be loaded,
    // which would otherwise not find their types.
    linkPopupModule();
    linkLibraryModule();
    thumbnails_ = std::make_unique<ThumbnailCache>();
    // A picture the store keeps goes straight into the cache, where the popup and the library both
    // find it. Tied to the cache as receiver, the connection ends with it.
    QObject::connect(store_.get(), &ClipboardStore::pictureKept, thumbnails_.get(), &ThumbnailCache::put);
    // Nearly everything here is lent by reference, so each part must exist already: the tips and
    // toasts come from startApp(), the store from openStore() and the capture from startCapture().
    popup_ = std::make_unique<Popup>(Popup::Lent{.defaults = *defaults_,
                                                 .store = *store_,
                                                 .settings = settings(),
                                                 .appState = appState_,
                                                 .helperTips = *helperTips_,
                                                 .scheduler = *scheduler_,
                                                 .tips = *tips_,
                                                 .statusBar = *statusBar_,
                                                 .capture = *capture_,
                                                 .windows = *windows_,
                                                 .toasts = *toasts_,
                                                 .captureLog = captureLog(),
                                                 .thumbnails = *thumbnails_},
                                     [this](PopupServices& s) {
                                         s.quit = [this] { quit(); };
                                         s.reduceMotion = [&motion = motion()] { return motion.reduced(); };
                                         s.appWindows = windowsBuilt;
                                         s.openSettings = [this] { settingsPanel().show(); };
                                         s.openLibrary = [this](std::optional<Uuid> clip) { openLibrary(clip); };
                                         s.reminderMenuItems = [this](const ClipItem& item) {
                                             // The reminders are made after the popup, so a menu
                                             // opened before that simply has no reminder entries.
                                             if (!reminders_)
                                                 return std::vector<MenuEntry>{};
                                             return ReminderMenuItems::entries(
                                                 item, *reminders_, [this](const Uuid& id) { pickReminderTime(id); },
                                                 scheduler_->clock().now(), userCalendar());
                                         };
                                         s.reminderBadgeMenu = [this](const ClipItem& item) {
                                             if (!reminders_)
                                                 return std::vector<MenuEntry>{};
                                             return ReminderMenuItems::badgeEntries(
                                                 item, *reminders_, [this](const Uuid& id) { pickReminderTime(id); },
                                                 scheduler_->clock().now(), userCalendar());
                                         };
                                     });
    // The status bar decides when the content is made and on which engine; it is given a way to
    // make it because the popup did not exist when the status bar was set up.
    statusBar_->setPopupContentFactory([this](QQmlEngine& engine, QQuickItem* parent, double topInset) {
        return popup_->makeContent(engine, parent, topInset);
    });
}

// The settings window, made when first opened; its panes reach the services that run by then.
SettingsPanel& AppDelegate::settingsPanel()
{
    if (settingsPanel_)
        return *settingsPanel_;
    SettingsServices services{.settings = settings(), .clock = scheduler_->clock()};
    // The window can be opened before the history, the bridge or the hotkeys exist. It therefore
    // gets functions that answer with the part as it is at that moment, null included.
    services.store = [this] { return store_.get(); };
    services.bridge = [this] { return browserBridge_.get(); };
    services.hotkeys = [this] { return hotkeys_.get(); };
    // The models made here are plain pointers given a parent, which deletes them as Qt does with
    // children. Null tells the pane that sync is not running.
    services.makeSyncPane = [this](QObject* parent) -> QObject* {
        if (!sync_ || !syncAccount_)
            return nullptr;
        return new SyncSettingsModel(settings(), *sync_, *syncAccount_, parent);
    };
    services.syncListed = [this] { return defaults_->boolValue(SyncCoordinator::betaKey); };
    services.makeUpdatesSection = [this](QObject* parent) -> QObject* { return updater().makeSection(parent); };
    services.makeHoverPlacementPicker = [this](QObject* parent) -> QObject* {
        return new HoverPlacementPicker(
            settings(),
            [this] {
                if (zonePreview_)
                    zonePreview_->show(nullptr);
            },
            parent);
    };
    services.makeHoverScreensPicker = [this](QObject* parent) -> QObject* {
        // The screens are made with the popup, and the picker would borrow them by reference.
        if (!hoverScreens_)
            return nullptr;  // the onboarding is still on
        HoverScreensPickerServices picker{.settings = settings(), .screens = *hoverScreens_};
        picker.captureLog = [this](const std::function<QString()>& message) { captureLog().log(message); };
        picker.flash = [this](const QString& id) { flashZones(id); };
        return new HoverScreensPicker(std::move(picker), parent);
    };
    services.flashHoverZones = [this] {
        if (zonePreview_)
            zonePreview_->show(nullptr);
    };
    // Asked anew on each call with a short-lived object, so a change made while the window is open
    // shows.
    services.accessibilityTrusted = [] { return SessionAccessibilityTrust().isTrusted(); };
    services.notificationsAllowed = []() -> std::optional<bool> {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus the question cannot be answered, and nothing is returned instead
        // of a false "no".
        if (!bus.isConnected() || !bus.interface())
            return std::nullopt;
        return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value();
    };
    services.openNotificationSettings = [this] {
        // The desktop's own page where one is known; elsewhere the button does nothing.
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        // The window is lowered first so that it does not cover the desktop's page. It exists for
        // certain here, as only the window itself offers this command.
        const auto open = [this](const QString& program, const QStringList& arguments) {
            settingsPanel_->lower();
            QProcess::startDetached(program, arguments);
        };
        // Tested by containing, since the variable may list several names: "ubuntu:GNOME" counts
        // as GNOME.
        if (desktop.contains(QStringLiteral("GNOME")))
            open(QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")});
        else if (desktop.contains(QStringLiteral("KDE")))
            open(QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")});
    };
    services.openWindows = [] { return X11WindowList().frontToBack(); };
    services.confirmClearHistory = &Alerts::confirmClearHistory;
    services.confirmDeletePinboard = &Alerts::confirmDeletePinboard;
    // The status bar is used without a test: the main menu opens the settings only once it exists,
    // and the other ways in come from the status bar and the popup themselves.
    services.previewSkinChange = [this] { statusBar_->previewSkinChange(); };
    services.makeRoomForPreview = [this] { statusBar_->makeRoomForPreview(); };
    services.presentJotPlacement = [this] {
        if (jotPanel_)
            jotPanel_->presentPlacementMode();
    };
    settingsPanel_ = std::make_unique<SettingsPanel>(std::move(services), [this]() -> QQmlEngine& { return engine(); });
    return *settingsPanel_;
}

// The update checker and its window, made on first use.
Updater& AppDelegate::updater()
{
    if (updater_)
        return *updater_;
    UpdaterServices services{.scheduler = *scheduler_,
                             .defaults = *defaults_,
                             .settings = settings(),
                             .engine = [this]() -> QQmlEngine& { return engine(); }};
    // The log takes a function that makes its message, so the line is copied into one and stays
    // valid whenever the log calls it.
    services.log = [this](const QString& line) { captureLog().log([line] { return line; }); };
    services.place = [] { return AppMover::place(QCoreApplication::applicationFilePath(), QDir::homePath()); };
    // The settings window is lowered, when there is one, so that the page opened in the browser is
    // not hidden behind it.
    services.openUrl = [this](const QUrl& url) {
        if (settingsPanel_)
            settingsPanel_->lower();
        MorvelLinks::open(url);
    };
    services.move = [this] { AppMover::moveFromSettings(moveServices()); };
    services.executable = QCoreApplication::applicationFilePath();
    // The new release starts once this process has ended the normal way.
    services.relaunch = [](const QString& program) {
        // Started detached, so that the shell outlives this process, whose id it is given to wait
        // for. It must be launched before quit() is called.
        QProcess::startDetached(QStringLiteral("/bin/sh"),
                                AppMover::relaunchArguments(program, {QCoreApplication::applicationPid()},
                                                            QStringLiteral("--morvel-updated")));
        QCoreApplication::quit();
    };
    services.releaseStamp = UpdateBuildConfig::releaseStamp();
    services.releasesPage = MorvelLinks::releases();
    updater_ = std::make_unique<Updater>(std::move(services), UpdateBuildConfig::feedConfig());
    return *updater_;
}

void AppDelegate::openLibrary(const std::optional<Uuid>& clip)
{
    // The popup is made only once the store is open, and the library borrows the store, the search
    // index and the picture cache that come with it.
    if (!popup_)
        return;  // no history open
    // Built on the first call and then kept, so later calls reach the same window with whatever it
    // remembers.
    if (!library_) {
        PopupServices popup = popup_->services();
        LibraryServices services{*store_, *defaults_, popup_->searchIndex(), {}, {}, popup.confirmDelete};
        services.now = [this] { return scheduler_->clock().now(); };
        services.calendar = [calendar = popup.userCalendar()] { return calendar; };
        // The clip carries only a file name; it becomes a path in the store's picture folder here,
        // and the shared cache answers with the size.
        services.pixelDimensions = [this](const std::string& filename) {
            return thumbnails_->pixelDimensions(PayloadFiles::path(store_->imageDirectory(), filename));
        };
        library_ = std::make_unique<LibraryWindow>(LibraryWindow::Lent{.services = std::move(services),
                                                                       .settings = settings(),
                                                                       .helperTips = *helperTips_,
                                                                       .scheduler = *scheduler_,
                                                                       .thumbnails = *thumbnails_,
                                                                       .popup = popup});
    }
    library_->show(clip);
}

void AppDelegate::startReminders()
{
    presence_ = std::make_unique<SessionPresence>();
    // The function itself is handed on, not a calendar, so its users see a change of time zone the
    // next time they ask.
    const auto calendar = &userCalendar;
    const auto log = [this](const std::function<QString()>& message) { captureLog().log(message); };
    ReminderCard::Lent cardLent{*store_, *scheduler_, calendar, log};
    // The popup is tested each time, as it is taken down before the card when the application
    // ends.
    cardLent.presentMenu = [this](MenuSpec menu, QPointF at) {
        if (popup_)
            popup_->services().showMenu(std::move(menu), at);
    };
    cardLent.pickTime = [this](const Uuid& id) { pickReminderTime(id); };
    // The card and the scheduler need each other. The card is made first and lent to the scheduler
    // as a pointer, and setReminders() below completes the circle, as it does for the sheet and
    // the jot.
    reminderCard_ = std::make_unique<ReminderCard>(std::move(cardLent));
    reminderCardPanel_ = std::make_unique<ReminderCardPanel>(
        *reminderCard_, *scheduler_, [] { return StatusBarController::targetScreen(QCursor::pos()); });
    connect(reminderCard_.get(), &ReminderCard::moreRequested, this, [this] { statusBar_->showPopup(false); });
    reminderBackups_ = std::make_unique<SystemdReminderBackups>(SystemdReminderBackups::standard());
    ReminderSchedulerServices services{.store = *store_,
                                       .scheduler = *scheduler_,
                                       .presence = *presence_,
                                       .notifications = notifications(),
                                       .backups = reminderBackups_.get()};
    services.calendar = calendar;
    services.card = reminderCard_.get();
    services.cardsEnabled = [this] { return settings().reminderCardsEnabled().get(); };
    services.popupOpen = [this] { return statusBar_->popupPanel() && statusBar_->popupPanel()->isVisible(); };
    // The jot panel is made further down, so until then the answer is that no jot is open.
    services.jotOpen = [this] { return jotPanel_ && jotPanel_->isVisible(); };
    services.toast = [this](const QString& message, const QString& icon) { toasts_->show(message, icon); };
    services.captureLog = log;
    services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    reminders_ = std::make_unique<ReminderScheduler>(std::move(services));
    reminderCard_->setReminders(*reminders_);
    reminderSheet_ = std::make_unique<ReminderSheet>(
        ReminderSheet::Lent{.store = *store_,
                            .scheduler = *scheduler_,
                            .calendar = calendar,
                            .windows = windows_.get(),
                            .targetScreen = [] { return StatusBarController::targetScreen(QCursor::pos()); },
                            .beep = [] { QApplication::beep(); }});
    reminderSheet_->setReminders(*reminders_);
    startJotPanel();
    using Event = ReminderScheduler::Event;
    // The scheduler is the receiver of these four connections, so they end when it is destroyed
    // and no late signal reaches it.
    connect(wallClock_.get(), &WallClockWatch::clockSet, reminders_.get(),
            [this] { reminders_->eventHappened(Event::clockSet); });
    connect(wallClock_.get(), &WallClockWatch::timeZoneChanged, reminders_.get(),
            [this] { reminders_->eventHappened(Event::timeZoneChanged); });
    connect(statusBar_.get(), &StatusBarController::popupWillHide, reminders_.get(),
            [this] { reminders_->eventHappened(Event::popupHidden); });
    connect(statusBar_.get(), &StatusBarController::jotDidClose, reminders_.get(),
            [this] { reminders_->eventHappened(Event::jotClosed); });
    // Comes last, when card, sheet, jot panel and signals are connected, because starting may at
    // once present a reminder that fell due.
    reminders_->start();
}

void AppDelegate::startJotPanel()
{
    JotPanel::Lent lent{.store = *store_,
                        .scheduler = *scheduler_,
                        .settings = settings(),
                        .calendar = &userCalendar,
                        .defaults = defaults_.get(),
                        .windows = windows_.get(),
                        .popupScreen = [this] { return statusBar_->popupScreen(); }};
    // Goes through the popup's menu like the reminder card does, and shows nothing when there is
    // no popup.
    lent.presentMenu = [this](MenuSpec menu, QPointF at) {
        if (popup_)
            popup_->services().showMenu(std::move(menu), at);
    };
    lent.pickTime = [this](const Uuid& id) { pickReminderTime(id); };
    jotPanel_ = std::make_unique<JotPanel>(std::move(lent));
    jotPanel_->setReminders(*reminders_);
    // A signal passed on as a signal: the jot's closing is sent out again by the status bar, and
    // from there reaches the reminders as jotClosed.
    connect(jotPanel_.get(), &JotPanel::jotDidClose, statusBar_.get(), &StatusBarController::jotDidClose);
    // A copy of a chosen kind offers a jot for its clip.
    connect(store_.get(), &ClipboardStore::clipCaptured, jotPanel_.get(),
            [this](const ClipItem& clip, std::optional<Instant> alreadyCopiedAt) {
                // Both settings are read for each captured clip, so switching jots off or changing
                // their kinds holds from the next copy.
                if (settings().jotEnabled().get() && settings().jotCategories().get().contains(clip.category))
                    jotPanel_->present(clip, alreadyCopiedAt);
            });
    // The note of a jot left open when Morvel last ended (killed, or the computer went off) comes back.
    QMetaObject::invokeMethod(jotPanel_.get(), &JotPanel::offerKeptDraft, Qt::QueuedConnection);
}

std::optional<QRect> AppDelegate::toastAnchor() const
{
    // An open popup comes first, and the jot is looked at only without one.
    if (auto popup = statusBar_->openPopupFrame())
        return popup;
    // A jot in the upper half of its screen, where the toasts show ("Reminder set · …").
    if (jotPanel_ && jotPanel_->isVisible() && jotPanel_->window()) {
        const QRect jot = jotPanel_->window()->geometry();
        const QScreen* screen = jotPanel_->window()->screen();
        // Heights grow downwards, so the smaller centre lies higher. On an available area 1080
        // high starting at 0 the centre is 539; a jot 300 high at 100 has its centre at 249 and
        // counts, while one at 600 does not, and the toast keeps its usual place.
        if (screen && jot.center().y() < screen->availableGeometry().center().y())
            return jot;
    }
    return std::nullopt;
}

void AppDelegate::pickReminderTime(const Uuid& clip)
{
    if (!reminderSheet_)
        return;
    // The sheet is shown from the popup's own callback, once it has gone, so the two do not
    // compete for the keyboard. The id is copied, as the caller's may be gone by then.
    statusBar_->hidePopup(false, [this, clip] { reminderSheet_->show(clip); });
}

LaunchFacts AppDelegate::launchFacts()
{
    // A snapshot taken once at launch for the log: it holds the values as they are now, not as the
    // settings later become.
    LaunchFacts facts;
    facts.version = QStringLiteral(MORVEL_VERSION);
    facts.build = QStringLiteral(MORVEL_BUILD_NUMBER);
    facts.diagnosticBuild = CaptureLog::isDiagnosticBuild();
    osVersion(facts);
    facts.captureEnabled = settings().captureEnabled().get();
    facts.excludedApps = settings().excludedApps().get();
    facts.blockSensitiveClips = settings().blockSensitiveClips().get();
    facts.historyUnlimited = settings().historyUnlimited().get();
    facts.historyLimit = settings().historyLimit().get();
    facts.accessibilityTrusted = SessionAccessibilityTrust().isTrusted();
    return facts;
}

void AppDelegate::requestAccessibilityIfNeeded()
{
    if (SessionAccessibilityTrust().isTrusted())
        return;
    // The presence of the key is what counts, not its value, so this is passed at most once for a
    // user's defaults.
    if (defaults_->contains("morvel.askedForAccessibility"))
        return;
    // Without XTest (Wayland, or an X server without it) there is nothing the user can grant.
    defaults_->set("morvel.askedForAccessibility", true);
}

void AppDelegate::applicationWillTerminate()
{
    if (handedOver_)
        return;  // the running Morvel owns the defaults
    onboarding_.reset();
    // The application can end during the onboarding or a move, when there are no hotkeys yet; the
    // resets below do nothing for parts that were not made.
    if (hotkeys_)
        hotkeys_->unregisterAll();
    // The views go first, then the watcher; closing the store saves what is unsaved and removes
    // the private paste folders.
    settingsPanel_.reset();
    about_.reset();
    // Goes before the popup, whose services and search index it was given.
    library_.reset();
    popup_.reset();
    // Reminders stay stored on their clips; those still ahead are left with the desktop, and the
    // next start presents those that fell due meanwhile.
    jotPanel_.reset();
    // Done while the store is still open, as the reminders are read from its clips, and before the
    // scheduler that knows them is gone.
    if (reminders_)
        reminders_->syncBackups(0);
    // The scheduler holds plain pointers to the backups and the card, so it goes before either of
    // them.
    reminders_.reset();
    // What is handed over is left before Morvel goes.
    reminderBackups_.reset();
    // The panel shows the card by reference and therefore goes before it.
    reminderCardPanel_.reset();
    reminderCard_.reset();
    sequentialPastePanel_.reset();
    quickEditPanel_.reset();
    // The bridge first, then the server it was built on, so nothing is left pointing at a closed
    // server; both end before the store they serve.
    browserBridge_.reset();
    bridgeServer_.reset();
    // The watcher stops before the store closes, so no new clip can arrive while the history is
    // being saved.
    capture_.reset();
    sync_.reset();
    searchProvider_.reset();
    store_.reset();
    // The very last step, so that settings changed by the parts while they were closing are
    // written out as well.
    defaults_->flush();
}

}
