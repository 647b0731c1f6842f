/*
 * Connects the tray item, the global hotkeys, the settings and the screens to the popup panel.
 * setup() installs the subscriptions and connectHotkeys() routes the presses; both end in a few
 * actions that show, hide, pin or paste. These actions steer by shared state: whether the panel is
 * visible, closing or pinned, and whether a press is waiting for the clip history to open. A press
 * that comes too early is kept and answered by historyOpened().
 */
#include "app/shell/tray/StatusBarController.h"
#include "app/shell/AppState.h"
#include "app/shell/MainMenu.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/hotkeys/HotkeyManager.h"
#include "app/shell/tray/MorvelMenuIcon.h"
#include "app/shell/SettingsStore.h"
#include "platform/input/PointerMonitor.h"
#include "platform/desktop/Tray.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <utility>

namespace morvel {

StatusBarController::StatusBarController(StatusBarServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
{
}

StatusBarController::~StatusBarController()
{
    // The application object may already be gone at shutdown. The handlers and tasks below refer
    // to this controller while their services live outside it, so they are taken back before it
    // goes.
    if (qApp)
        qApp->removeEventFilter(this);
    s_.pointer.setMovedHandler({});
    s_.pointer.setPressHandler({});
    for (const Scheduler::Token token : {notchShowTask_, awayTimer_, skinPreviewHideTask_})
        s_.scheduler.cancel(token);
    delete popupPanel_;
}

void StatusBarController::setup()
{
    s_.tray.setClickHandlers([this] { statusItemClicked(); }, [this] { showStatusMenu(); });
    // The icon is set here, before the tray shows it; the subscription only follows later changes.
    updateStatusIcon(s_.settings.captureEnabled().get());
    s_.settings.captureEnabled().subscribe(this, [this](bool enabled) { updateStatusIcon(enabled); },
                                           {.dropFirst = true});
    // The current skin is applied at start as well, so the first value is not dropped here. The
    // preview below does drop it, or every start would open the popup.
    s_.settings.skin().subscribe(this, [this](Skin skin) { applySkinChrome(skin); });
    // The preview is seen: a settings window in its way moves below it, as for a change of the mat.
    s_.settings.skin().subscribe(this,
                                 [this](Skin) {
                                     previewSkinChange();
                                     makeRoomForPreview();
                                 },
                                 {.dropFirst = true, .removeDuplicates = true});
    s_.settings.cuttingBoardMat().subscribe(this,
                                            [this](const CuttingBoardMat&) {
                                                // The mat belongs to the cutting board skin; under
                                                // another skin a change of it has nothing to restyle
                                                // or preview.
                                                if (s_.settings.skin().get() != Skin::cuttingBoard)
                                                    return;
                                                applySkinChrome(Skin::cuttingBoard);
                                                previewSkinChange();
                                                makeRoomForPreview();
                                            },
                                            {.dropFirst = true, .removeDuplicates = true});
    s_.settings.autoCloseWhenPointerLeaves().subscribe(this, [this](bool on) {
        if (on)
            startAwayWatch();
        else
            stopAwayWatch();
    });
    // Installed on the application, so eventFilter sees the menus of every window, not only the
    // status menu.
    qApp->installEventFilter(this);

    // The open popup stays at the top centre of its screen when screens come, go or change.
    const auto followScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &StatusBarController::placeOnScreensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        followScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, followScreen](QScreen* screen) {
        followScreen(screen);
        placeOnScreensChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &StatusBarController::placeOnScreensChanged);

    // Hovering costs nothing while it is off: the pointer is only watched while it is on.
    s_.settings.notchHoverEnabled().subscribe(this, [this](bool on) {
        if (on)
            s_.pointer.setMovedHandler([this] { pointerMoved(); });
        else
            s_.pointer.setMovedHandler({});
    });
    s_.tray.show();
}

void StatusBarController::connectHotkeys(HotkeyManager& hotkeys)
{
    connect(&hotkeys, &HotkeyManager::hotkeyPressed, this, &StatusBarController::togglePopup);
    connect(&hotkeys, &HotkeyManager::quickEditPressed, this, &StatusBarController::openQuickEdit);
    connect(&hotkeys, &HotkeyManager::pasteBoardPressed, this, &StatusBarController::togglePinnedPopup);
    // The hook is tested at each press, since it may be empty; calling an empty std::function
    // throws.
    connect(&hotkeys, &HotkeyManager::openLibrary, this, [this] {
        if (s_.menu.openLibrary)
            s_.menu.openLibrary();
    });
    connect(&hotkeys, &HotkeyManager::pasteHistoryDigit, this, &StatusBarController::pasteHistoryByDigit);
}

void StatusBarController::updateStatusIcon(bool captureEnabled)
{
    // The theme's icon only when the mark cannot be drawn: a theme lookup costs more than the drawing.
    const auto icon = MorvelMenuIcon::icon(!captureEnabled);
    s_.tray.setIcon(icon ? *icon : QIcon::fromTheme(QStringLiteral("edit-paste")));
    s_.tray.setToolTip(captureEnabled ? QString() : QStringLiteral("Clipboard capture is paused"));
}

void StatusBarController::statusItemClicked() { togglePopup(); }

void StatusBarController::togglePopup()
{
    // A popup on its way out comes back.
    if (popupPanel_ && popupPanel_->isVisible() && !isClosing_)
        hidePopup(false);
    else if (historyReadyFor(false))
        showPopup(false);
}

bool StatusBarController::historyReadyFor(bool pinned)
{
    // A missing hook counts as open. When the answer is false the press is remembered as a side
    // effect, and a later press replaces an earlier one.
    if (!s_.historyOpen || s_.historyOpen())
        return true;
    earlyPress_ = EarlyPress{s_.scheduler.clock().now(), pinned};
    s_.captureLog([] { return QStringLiteral("popup: asked for before the history is open; shown once it is"); });
    return false;
}

void StatusBarController::historyOpened()
{
    // Taking the press out first means it is answered at most once. With a lifetime of 5 seconds,
    // a press at 10.0 is answered if the history opens at 14.9 and dropped at 15.1.
    const auto press = std::exchange(earlyPress_, std::nullopt);
    if (!press || s_.scheduler.clock().now() - press->at > earlyPressLifetime)
        return;
    if (popupPanel_ && popupPanel_->isVisible())
        return;
    // togglePinnedPopup asks historyReadyFor again, so the historyOpen hook must already answer
    // true when this runs; otherwise the press would just be kept once more.
    if (press->pinned)
        togglePinnedPopup();
    else
        showPopup(false);
}

QMenu* StatusBarController::buildStatusMenu()
{
    auto* menu = new QMenu;
    const auto add = [menu](const QString& title, const QKeySequence& key, const std::function<void()>& action,
                            bool built = true) {
        QAction* item = menu->addAction(title);
        item->setShortcut(key);
        item->setEnabled(built && action);
        // The menu is the connection's context, so the connections end with it. An item without an
        // action is left unconnected as well as disabled.
        if (built && action)
            connect(item, &QAction::triggered, menu, action);
    };
    add(QStringLiteral("Open Library"), QKeySequence(Qt::CTRL | Qt::Key_L), s_.menu.openLibrary, s_.appWindows.library);
    add(QStringLiteral("Settings\u2026"), MainMenu::settingsKey(), s_.menu.openSettings, s_.appWindows.settings);
    menu->addSeparator();
    // The open windows, as a menu bar's Window menu lists them: the one in front checked.
    const std::vector<QWindow*> windows = MainMenu::openWindows();
    for (QWindow* window : windows) {
        QAction* item = menu->addAction(window->title());
        item->setCheckable(true);
        item->setChecked(window == QGuiApplication::focusWindow());
        // A window can be destroyed while the menu is open; the QPointer then turns null and the
        // click does nothing.
        connect(item, &QAction::triggered, menu, [window = QPointer<QWindow>(window)] {
            if (window)
                MainMenu::bringForward(*window);
        });
    }
    // With no window listed there is nothing to hide, and leaving out the separator too avoids two
    // in a row.
    if (!windows.empty()) {
        add(QStringLiteral("Hide Morvel"), MainMenu::hideKey(), &MainMenu::hideAll);
        menu->addSeparator();
    }
    add(QStringLiteral("About Morvel"), QKeySequence(), s_.menu.showAbout);
    add(QStringLiteral("Check for Updates\u2026"), QKeySequence(), s_.menu.checkForUpdates);
    menu->addSeparator();
    add(QStringLiteral("Quit Morvel"), MainMenu::quitKey(), s_.menu.quit);
    return menu;
}

void StatusBarController::showStatusMenu()
{
    QMenu* menu = buildStatusMenu();
    // exec() runs its own event loop and returns once the menu has closed. deleteLater then leaves
    // the deletion to the event loop, after the menu's own event handling has finished.
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

void StatusBarController::openQuickEdit()
{
    if (s_.showQuickEdit)
        s_.showQuickEdit();
}

void StatusBarController::pasteHistoryByDigit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    // The digits follow the keyboard row: 1 is position 0, the newest, 9 is position 8, and 0
    // stands for the tenth clip at position 9.
    pasteHistoryItem(digit == 0 ? 9 : digit - 1);
}

void StatusBarController::pasteHistoryItem(int position)
{
    // Reported before the range check, so a press that ends in a beep still counts as use of the
    // feature.
    if (s_.quickPasteUsed)
        s_.quickPasteUsed();
    const int count = s_.historyCount ? s_.historyCount() : 0;
    // Positions count from 0, so with 3 clips position 2 is the last and 3 beeps. Without a
    // historyCount hook the count is 0 and every position beeps.
    if (position < 0 || position >= count) {
        QApplication::beep();
        return;
    }
    // The clip must be on the clipboard before either way of pasting starts, because pasting takes
    // what the clipboard holds.
    if (s_.writeHistoryItem)
        s_.writeHistoryItem(position);
    // With the popup open, the window in front may be the popup itself, so it closes first and the
    // paste goes to the window that was in front before.
    if (popupPanel_ && popupPanel_->isVisible()) {
        pasteAfterClosing();
    } else if (s_.pasteIntoFrontmostApp) {
        s_.pasteIntoFrontmostApp();
    }
}

void StatusBarController::setPinned(bool pinned)
{
    // The member and the published value change together here; setting isPinned_ directly would
    // leave the observers of appState behind.
    isPinned_ = pinned;
    s_.appState.isPinned.publish(pinned);
}

// Three cases: a pinned popup is unpinned and closed, a hidden one is opened pinned, and one
// already open unpinned is pinned where it stands.
void StatusBarController::togglePinnedPopup()
{
    if (isPinned_) {
        setPinned(false);
        hidePopup(false);
        return;
    }
    if (!popupPanel_ || !popupPanel_->isVisible()) {
        if (!historyReadyFor(true))
            return;
        // Pinned before the show, so the popup already counts as pinned while it opens. The click
        // monitor is removed after it, so that one installed by the show does not stay and close a
        // pinned popup on a click elsewhere.
        setPinned(true);
        showPopup(false);
        removeClickMonitor();
        // Checked again because the panel may not have existed before showPopup. Further down no
        // check is needed: the panel is known to be visible there.
        if (popupPanel_)
            popupPanel_->setMovable(true);
        return;
    }
    setPinned(true);
    removeClickMonitor();
    popupPanel_->setMovable(true);
    stopAwayWatch();
}

bool StatusBarController::eventFilter(QObject* watched, QEvent* event)
{
    // Counts open menus: a menu makes the depth 1, its submenu 2, and closing both brings it back
    // to 0. The floor at 0 covers a hide whose show was not counted, such as a menu opened before
    // the filter was installed. Events are only observed here, not swallowed.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        if (qobject_cast<QMenu*>(watched)) {
            if (event->type() == QEvent::Show)
                ++menuTrackingDepth_;
            else
                menuTrackingDepth_ = std::max(menuTrackingDepth_ - 1, 0);
        }
    }
    return QObject::eventFilter(watched, event);
}

}
