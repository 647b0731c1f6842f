/*
 * Connects the popup view to the rest of the application and puts it on screen. The constructor
 * fills one PopupServices with callbacks into the lent objects, then builds the popup's view on
 * it; the paste board's view, made on first use, shares the same services and search index. Both
 * views become QML items through makeItem, each with its own CardServices and Theme. The lent
 * objects are held by reference, so they must outlive this one.
 */
#include "app/popup/Popup.h"
#include "app/popup/ClipboardPopupView.h"
#include "app/popup/MenuPresenter.h"
#include "app/popup/PasteBoardPanel.h"

#include "app/capture/BackgroundRemover.h"
#include "app/capture/Capture.h"
#include "app/capture/DropHintPanel.h"
#include "app/capture/DropTarget.h"
#include "app/capture/MoodBoardComposer.h"
#include "app/capture/ClipboardMonitor.h"
#include "app/capture/PasteAccess.h"
#include "app/capture/PasteSimulator.h"
#include "app/capture/PasteTargetResolver.h"
#include "app/capture/SequentialPasteRunner.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/theme/SymbolTable.h"
#include "app/cards/theme/Theme.h"
#include "app/shell/AlertDialog.h"
#include "app/shell/Alerts.h"
#include "app/shell/CaptureLog.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/MorvelLinks.h"
#include "app/shell/tray/StatusBarController.h"
#include "app/shell/tips/TipEngine.h"
#include "app/shell/ToastCenter.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipboardStore.h"
#include "core/base/UserLocale.h"
#include "platform/process/HeapTuning.h"
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/windows/X11WindowList.h"
#include "platform/files/SystemLog.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QIcon>
#include <QFileDialog>
#include <QPalette>
#include <QQuickWindow>
#include <QScreen>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTimeZone>

namespace morvel {

namespace {

// A menu's symbols in the colour of the menu's text.
QIcon menuIcon(const QString& symbol)
{
    // The palette is read on each call, so an icon takes the text colour in force when its menu is
    // made. A symbol that can't be rendered gives an empty icon.
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    if (const auto image = SymbolTable::render(symbol, QStringLiteral("regular"), ink, 32))
        return QIcon(QPixmap::fromImage(*image));
    return {};
}

}

// services_ keeps a reference to the search index, which therefore has to exist first: members are
// initialised in the order the header declares them, so searchIndex_ must stay above services_
// there.
Popup::Popup(Lent lent, std::function<void(PopupServices&)> configure)
    : lent_(lent)
    , searchIndex_(std::make_unique<ClipSearchIndex>(lent.store.dataFolder()))
    , services_(lent.store, lent.settings, lent.appState, lent.helperTips, lent.scheduler, *searchIndex_)
{
    PopupServices& s = services_;
    Popup* self = this;
    s.tips = &lent.tips;
    // Built once and copied into the callback, so every call gives the time zone and locale found
    // at construction.
    const Calendar calendar(QTimeZone::systemTimeZoneId().toStdString(), UserLocale::current());
    s.calendar = [calendar] { return calendar; };
    s.modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    s.reduceMotion = [] { return false; };

    StatusBarController& statusBar = lent.statusBar;
    // popupPanel may be null, and that counts as not visible. The search relies on this answer to
    // decide whether it may fall behind the store.
    s.popupVisible = [&statusBar] { return statusBar.popupPanel() && statusBar.popupPanel()->isVisible(); };
    s.hidePopup = [&statusBar](bool fast, std::function<void()> then) { statusBar.hidePopup(fast, std::move(then)); };
    s.pasteAfterClosing = [&statusBar](std::function<void()> then) { statusBar.pasteAfterClosing(std::move(then)); };

    // Pastes go to the last active window that is not ours.
    Capture& capture = lent.capture;
    ActiveWindowTracker& windows = lent.windows;
    s.pasteTarget = [&capture] { return capture.targets().current(); };
    s.pasteFocus = [&capture] {
        const auto focus = capture.targets().focus();
        return PasteFocus{focus.kind, focus.nothingFocused, focus.frontmostAppID};
    };
    // previousForeignWindow is asked when the paste happens, not when the callback is wired, so
    // the paste goes to the window that was last active at that moment.
    s.pasteIntoFrontmostApp = [&capture, &windows](double after, std::function<void()> then) {
        capture.simulator().pasteIntoFrontmostApp(windows.previousForeignWindow(), after, std::move(then));
    };
    s.startSequentialPaste = [&capture, &windows](const std::vector<ClipItem>& items, bool sendEach) {
        capture.runner().start(items, sendEach, windows.previousForeignWindow());
    };
    // Unlike startSequentialPaste, the caller names the window here, and sendEach is always false.
    s.pasteInto = [&capture](const std::vector<ClipItem>& items, const WindowInfo& target) {
        capture.runner().start(items, false, target);
    };
    s.pasteAccessAllowed = [&capture] { return capture.access().allowed(); };
    s.pasteAccessFixing = [&capture] { return capture.access().fixing(); };
    s.fixPasteAccess = [&capture] { capture.access().fix(); };
    s.refreshPasteAccess = [&capture] { capture.access().refresh(); };

    ToastCenter& toasts = lent.toasts;
    CaptureLog& log = lent.captureLog;
    s.toast = [&toasts](const QString& message, const QString& icon) { toasts.show(message, icon); };
    s.captureLog = [&log](const std::function<QString()>& message) { log.log(message); };
    s.systemLog = [](const QString& line) { SystemLog::write(line.toStdString()); };

    ClipboardStore& store = lent.store;
    s.promptForName = [](const QString& title, const QString& initial, const QString& confirm) {
        return Alerts::promptForName(title, initial, confirm);
    };
    s.promptForNote = [](const QString& initial) { return Alerts::promptForNote(initial); };
    s.confirmDelete = [](const QString& message, const QString& informative) {
        AlertDialog alert;
        alert.setWarningStyle(true);
        alert.setMessageText(message);
        alert.setInformativeText(informative);
        alert.addButton(QStringLiteral("Delete"), true);
        alert.addButton(QStringLiteral("Cancel"));
        // Only the first button's answer counts as a yes, so Delete has to be added before Cancel.
        // Any other result returns false.
        return Alerts::runAlertAbovePanels(alert) == AlertDialog::firstButton;
    };
    s.promptRenamePinboard = [&store](const std::string& name) {
        Alerts::promptRenamePinboard(QString::fromStdString(name), [&store](const QString& from, const QString& to) {
            store.renamePinboard(from.toStdString(), to.toStdString());
        });
    };
    s.recognizedText = [&store](const std::string& filename, std::function<void(std::optional<std::string>)> then) {
        store.recognizedText(filename, std::move(then));
    };
    s.removeBackground = &BackgroundRemover::removeBackground;
    s.composeMoodBoardSVG = [&store](const std::vector<ClipItem>& pictures) {
        return MoodBoardComposer::composeSVG(store, pictures, MoodBoardComposer::popupMaxSide,
                                             MoodBoardComposer::popupMinSide, MoodBoardComposer::popupGap);
    };
    s.composeMoodBoardPNG = [&store](const std::vector<ClipItem>& pictures) {
        return MoodBoardComposer::composePNG(store, pictures);
    };
    s.confirmDeletePinboard = [&store](const std::string& name) {
        // The count is only for the question put to the user. The inner callback copies name,
        // since the reference passed in may be gone by the time the answer comes.
        int clips = 0;
        for (const auto& item : store.items())
            if (item.details().pinboardName && *item.details().pinboardName == name)
                ++clips;
        Alerts::confirmDeletePinboard(QString::fromStdString(name), clips, [&store, name](bool deletingClips) {
            store.deletePinboard(name, deletingClips);
        });
    };
    s.chooseSaveLocation = [](const QString& title, const QString& proposedName) -> std::optional<QString> {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        const QString chosen = QFileDialog::getSaveFileName(nullptr, title, folder + QLatin1Char('/') + proposedName);
        // Qt returns an empty string when the dialog is cancelled; callers get nullopt instead and
        // need not test for an empty path.
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
    s.beep = [] { QApplication::beep(); };
    s.pointerPosition = [] { return QPointF(QCursor::pos()); };
    s.dropTarget = [self](QPointF at) {
        // Both this and showDropHint may be the first call of a drag, so each makes the helpers
        // before using them. hideDropHint makes nothing, because without a hint there is nothing
        // to hide.
        self->prepareDrops();
        return self->dropTarget_->app(at);
    };
    s.showDropHint = [self](const QString& message, const std::optional<WindowInfo>& app, QPointF near) {
        self->prepareDrops();
        const QString icon = app ? app->iconName : QString();
        // An app's icon name may be a file path or a theme name: "/usr/share/pixmaps/a.png" is
        // loaded as a file, while "firefox" is looked up in the icon theme. With no app the name
        // is empty and goes to the theme lookup.
        self->dropHint_->show(message, QDir::isAbsolutePath(icon) ? QIcon(icon) : QIcon::fromTheme(icon), near);
    };
    s.hideDropHint = [self] {
        if (self->dropHint_)
            self->dropHint_->hide();
    };
    s.openURL = [](const QUrl& url) { MorvelLinks::open(url); };
    s.openPasteBoard = [self] { self->showPasteBoard(); };
    s.presentMenu = [](MenuSpec menu, QPointF at) { MenuPresenter::popup(menu, at, menuIcon); };

    // Runs after the defaults are wired, so it can replace any of them, and before the view is
    // built, so the view starts with the finished set.
    if (configure)
        configure(s);

    view_ = std::make_unique<ClipboardPopupView>(services_, false, 0);
    connect(&statusBar, &StatusBarController::popupWillShow, view_.get(), &ClipboardPopupView::popupWillShow);
    connect(&statusBar, &StatusBarController::popupWillHide, view_.get(), &ClipboardPopupView::popupWillHide);
    // The heap setting is switched on as the popup shows and off again as it hides, so the two
    // connections belong together.
    connect(&statusBar, &StatusBarController::popupWillShow, this, [] { HeapTuning::keepFreedPages(true); });
    connect(&statusBar, &StatusBarController::popupWillHide, this, [] { HeapTuning::keepFreedPages(false); });
    connect(&statusBar, &StatusBarController::popupSessionExpired, view_.get(),
            &ClipboardPopupView::popupSessionExpired);
    PopupBanners* banners = view_->banners();
    connect(&capture.access(), &PasteAccess::allowedChanged, banners, &PopupBanners::pasteAccessChanged);
    connect(&capture.access(), &PasteAccess::fixingChanged, banners, &PopupBanners::pasteAccessChanged);
    // This is a plain callback rather than a signal, so Qt doesn't drop it when the popup goes.
    // The destructor clears it, or the tip engine would call into a dead object.
    lent.tips.statusChanged = [self](const std::string& id, TipStatus status) {
        self->view_->tips()->tipStatusChanged(id, status);
    };
}

Popup::~Popup()
{
    lent_.tips.statusChanged = nullptr;
    // The board's window and engine, and the popup's item in the panel (which outlives us), go
    // before the view and the theme their bindings read.
    pasteBoard_.reset();
    // item_ is a QPointer, so if the panel's window has already destroyed the item this deletes
    // null, which does nothing.
    delete item_.data();
}

void Popup::prepareDrops()
{
    // The three helpers are made together, so dropTarget_ stands for them all. The window list
    // comes first because DropTarget is built from a reference to it.
    if (dropTarget_)
        return;
    windowList_ = std::make_unique<X11WindowList>();
    dropTarget_ = std::make_unique<DropTarget>(*windowList_);
    dropHint_ = std::make_unique<DropHintPanel>();
}

void Popup::showPasteBoard()
{
    // The first call builds the view, the theme and then the window. Later calls reuse them, and
    // only a board that is not visible has its view told again that it came on screen.
    if (!pasteBoard_) {
        boardView_ = std::make_unique<ClipboardPopupView>(services_, true, 0);
        boardView_->cameOnScreen();
        // Like the popup's, the board drops its tips and an arrangement when the popup hides.
        connect(&lent_.statusBar, &StatusBarController::popupWillHide, boardView_.get(),
                &ClipboardPopupView::popupWillHide);
        // A child of this object, so it is deleted in the QObject base destructor, after ~Popup
        // has already closed the board whose bindings read it.
        boardTheme_ = new Theme(this);
        boardTheme_->follow(lent_.settings);
        Capture& capture = lent_.capture;
        pasteBoard_ = std::make_unique<PasteBoardPanel>(PasteBoardPanel::Lent{
            .defaults = lent_.defaults,
            .settings = lent_.settings,
            .helperTips = lent_.helperTips,
            .store = lent_.store,
            .checkClipboard = [&capture] { capture.monitor().checkNow(); },
            .makeContent =
                [this](QQmlEngine& engine, QQuickItem* parent) {
                    // The board has an engine of its own, so it needs its own card services,
                    // installed before makeItem loads the QML that uses them.
                    boardCards_ = std::make_unique<CardServices>(lent_.store, lent_.thumbnails, lent_.scheduler);
                    boardCards_->install(engine);
                    return makeItem(engine, *boardView_, *boardTheme_, parent);
                },
            .mainScreen = []() -> std::optional<Rect> {
                // The primary screen is looked up at each call, so a change of monitors is seen. A
                // 1920 by 1080 screen at the origin gives Rect{0, 0, 1920, 1080}.
                const QScreen* screen = QGuiApplication::primaryScreen();
                if (!screen)
                    return std::nullopt;
                const QRect frame = screen->geometry();
                return Rect{static_cast<double>(frame.x()), static_cast<double>(frame.y()),
                            static_cast<double>(frame.width()), static_cast<double>(frame.height())};
            }});
    } else if (!pasteBoard_->panel() || !pasteBoard_->panel()->isVisible()) {
        // Each showing after a close starts afresh.
        boardView_->cameOnScreen();
    }
    // Runs on every call, even when the board is already open, and before the window is shown.
    boardView_->popupWillShow();
    pasteBoard_->show();
}

void Popup::prepare(QQmlEngine& engine)
{
    // Asking again with the same engine keeps its cards and theme. Another engine gets new ones,
    // since services are installed per engine.
    if (preparedEngine_ == &engine)
        return;
    cards_ = std::make_unique<CardServices>(lent_.store, lent_.thumbnails, lent_.scheduler);
    cards_->enrichFromStore();
    cards_->install(engine);
    theme_ = new Theme(this);
    theme_->follow(lent_.settings);
    preparedEngine_ = &engine;
}

QQuickItem* Popup::makeItem(QQmlEngine& engine, ClipboardPopupView& view, Theme& theme, QQuickItem* parent)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Morvel/Popup/PopupBody.qml")));
    // A qrc URL is loaded synchronously, so the component is already either ready or in error here
    // and there is no loading state to wait for.
    if (!component.isReady()) {
        qWarning("Morvel: the popup's view did not load: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    // Initial properties are set before creation completes, so the bindings in PopupBody.qml find
    // a view and a theme from the start.
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("view"), QVariant::fromValue(static_cast<QObject*>(&view))},
         {QStringLiteral("theme"), QVariant::fromValue(static_cast<QObject*>(&theme))}});
    auto* item = qobject_cast<QQuickItem*>(made);
    // Null when creation failed or when the root is not a visual item. In the second case the
    // object exists but has no owner yet, hence the delete.
    if (!item) {
        qWarning("Morvel: the popup's view did not load: %s", qPrintable(component.errorString()));
        delete made;
        return nullptr;
    }
    // Owned by its parent too, so it goes with the window's items, before the engine that made it.
    item->setParent(parent);
    // The visual parent is separate from the owner: without it the item would not be drawn and
    // window() below would be null.
    item->setParentItem(parent);
    // With a window the search waits for a frame before ranking the rest of its matches. Without
    // one it starts that work at once.
    if (QQuickWindow* window = item->window())
        view.search()->drawnIn(*window);
    return item;
}

QQuickItem* Popup::makeContent(QQmlEngine& engine, QQuickItem* parent, double topInset)
{
    (void)topInset;  // no screen has a notch here
    // Must come before makeItem, which dereferences theme_ and expects the engine to have the
    // cards' services.
    prepare(engine);
    QQuickItem* item = makeItem(engine, *view_, *theme_, parent);
    item_ = item;
    // The first time the panel shows the view: it starts from its defaults.
    view_->cameOnScreen();
    // A skin preview shows the panel without popupWillShow.
    if (QQuickWindow* panel = item ? item->window() : nullptr)
        connect(panel, &QWindow::visibleChanged, view_.get(), [view = view_.get()](bool visible) {
            if (visible)
                view->popupShowing();
        });
    return item;
}

}
