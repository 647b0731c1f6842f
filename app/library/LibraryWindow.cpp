#include "app/library/LibraryWindow.h"
#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/CardServices.h"
#include "app/library/LargePreviewTip.h"
#include "app/cards/theme/Theme.h"
#include "app/library/LibraryBoard.h"
#include "app/library/LibraryClipActions.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryInspector.h"
#include "app/library/PreviewArrowKeys.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/MainMenu.h"
#include "app/shell/tips/HelperTipStore.h"
#include "platform/process/HeapTuning.h"
#include "platform/time/Scheduler.h"
#include "platform/windows/WindowSystem.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQuickItem>

namespace morvel {

namespace {

constexpr QSize contentSize(960, 620);
constexpr QSize minimumSize(720, 440);

}

LibraryWindow::LibraryWindow(Lent lent, QObject* parent)
    : QObject(parent)
    , lent_(std::move(lent))
    , folding_({lent_.services.searchIndex, lent_.services.store, lent_.scheduler, lent_.services.now,
                lent_.services.calendar, lent_.services.runSearch},
               foldingKeptAfterClose)
{
}

LibraryWindow::~LibraryWindow()
{
    lent_.scheduler.cancel(releaseTask_);
    if (window_)
        window_->disconnect(this);
    // The items go before the engine that made them.
    delete body_;
}

QQuickWindow* LibraryWindow::window() const { return window_.get(); }

void LibraryWindow::show(const std::optional<Uuid>& clip)
{
    lent_.helperTips.used(HelperTip::allClips);
    lent_.scheduler.cancel(releaseTask_);
    releaseTask_ = 0;
    if (!window_)
        build();
    if (!window_)
        return;
    controller_->motion()->setReduced(lent_.popup.reducesMotion());
    controller_->setOpen(true);
    folding_.shown();
    foldOnceDrawn();
    controller_->handleIncoming(clip);
    window_->show();
    window_->raise();
    window_->requestActivate();
    WindowSystem::activate(window_->winId());
}

void LibraryWindow::pasteAndClose(const ClipItem& item)
{
    lent_.services.store.writeToClipboard(item, false, true);
    if (window_)
        window_->hide();
    const auto paste = lent_.popup.pasteIntoFrontmostApp;
    if (paste)
        lent_.scheduler.schedule(0.25, [paste] { paste(0.1, {}); });
}

void LibraryWindow::build()
{
    controller_ = std::make_unique<LibraryController>(lent_.services);
    board_ = std::make_unique<LibraryBoard>(*controller_, lent_.services.runSearch);
    const auto pixelDimensions = lent_.services.pixelDimensions;
    inspector_ = std::make_unique<LibraryInspector>(
        *controller_, lent_.services.store,
        [pixelDimensions](const std::string& filename) { return pixelDimensions && pixelDimensions(filename); });
    actions_ = std::make_unique<LibraryClipActions>(lent_.popup, *controller_,
                                                    [this](const ClipItem& item) { pasteAndClose(item); });
    largePreviewTip_ = std::make_unique<LargePreviewTip>(*controller_, lent_.popup);
    auto window = std::make_unique<EngineWindow>();
    window->setTitle(QStringLiteral("Morvel Library"));
    window->setHidesOnClose(true);
    MainMenu::offerIn(*window);
    window->setMinimumSize(minimumSize);
    window->resize(contentSize);
    cards_ = std::make_unique<CardServices>(lent_.services.store, lent_.thumbnails, lent_.scheduler);
    cards_->enrichFromStore();
    cards_->install(window->engine());
    LibraryClipsModel& rows = *controller_->clips();
    rows.appIcon = [cards = cards_.get()](const std::string& appID) { return cards->appIconSource(appID); };
    rows.enrichment = cards_->enrichment;
    controller_->sidebar()->appIcon = [cards = cards_.get()](const std::string& appID) {
        return cards->appIconSource(appID);
    };
    // Asynchronous views are made between the window's frames.
    window->engine().setIncubationController(window->incubationController());
    theme_ = std::make_unique<Theme>();
    theme_->follow(lent_.settings);
    QQmlComponent component(&window->engine(), QUrl(QStringLiteral("qrc:/qt/qml/Morvel/Library/LibraryBody.qml")));
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("library"), QVariant::fromValue(static_cast<QObject*>(controller_.get()))},
         {QStringLiteral("board"), QVariant::fromValue(static_cast<QObject*>(board_.get()))},
         {QStringLiteral("inspector"), QVariant::fromValue(static_cast<QObject*>(inspector_.get()))},
         {QStringLiteral("actions"), QVariant::fromValue(static_cast<QObject*>(actions_.get()))},
         {QStringLiteral("largePreviewTip"), QVariant::fromValue(static_cast<QObject*>(largePreviewTip_.get()))},
         {QStringLiteral("theme"), QVariant::fromValue(static_cast<QObject*>(theme_.get()))}});
    auto* body = qobject_cast<QQuickItem*>(made);
    if (!body) {
        qWarning("Morvel: the library did not load: %s", qPrintable(component.errorString()));
        delete made;
        return;
    }
    body->setParentItem(window->contentItem());
    QQuickItem* content = window->contentItem();
    body->setSize(content->size());
    connect(content, &QQuickItem::widthChanged, body, [body, content] { body->setWidth(content->width()); });
    connect(content, &QQuickItem::heightChanged, body, [body, content] { body->setHeight(content->height()); });
    body_ = body;
    views_ = body->findChild<QQuickItem*>(QStringLiteral("libraryViews"));
    previewKeys_ = std::make_unique<PreviewArrowKeys>(*controller_, *window, *body);
    connect(window.get(), &QWindow::visibleChanged, this, &LibraryWindow::visibilityChanged);
    // The board's cards near the view but out of it are placed a few after each frame.
    connect(
        window.get(), &QQuickWindow::frameSwapped, board_.get(),
        [this] {
            if (board_->cards()->waiting() && window_) {
                board_->placeWaiting();
                window_->update();
            }
        },
        Qt::QueuedConnection);
    window_ = std::move(window);
    // Centred on the screen the first time.
    if (const QScreen* screen = window_->screen()) {
        const QRect frame = screen->availableGeometry();
        window_->setPosition(frame.center() - QPoint(contentSize.width() / 2, contentSize.height() / 2));
    }
}

// The search's folding starts with the first frame after the clips' view is made: neither the
// list noted here nor the folding on the pool holds back the window's first frames then.
void LibraryWindow::foldOnceDrawn()
{
    disconnect(foldOnceDrawn_);
    foldOnceDrawn_ = connect(
        window_.get(), &QQuickWindow::frameSwapped, this,
        [this] {
            if (views_ && !views_->property("item").value<QObject*>())
                return;
            disconnect(foldOnceDrawn_);
            folding_.drawn();
        },
        Qt::QueuedConnection);
}

// Hidden, the window lets go of what it showed on a later turn: what hid it may be running in one
// of its items.
void LibraryWindow::visibilityChanged()
{
    if (window_ && !window_->isVisible() && releaseTask_ == 0)
        releaseTask_ = lent_.scheduler.schedule(0, [this] {
            releaseTask_ = 0;
            release();
        });
}

void LibraryWindow::release()
{
    if (!window_ || window_->isVisible() || !controller_->isOpen())
        return;
    // The views of the clips and of the selected clip first (an editor saves its text as it goes),
    // then the rows and the sidebar.
    controller_->setOpen(false);
    disconnect(foldOnceDrawn_);
    folding_.hidden();
    // The pictures only the library asked for leave the shared cache with it, and its own go.
    lent_.thumbnails.forgetBroughtBy(&cards_->pictures());
    cards_->pictures().release();
    window_->releaseResources();
    // Once the views are gone (on the loop's next turn), their memory goes back to the system.
    releaseTask_ = lent_.scheduler.schedule(0, [this] {
        releaseTask_ = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_->engine().collectGarbage();
        window_->engine().trimComponentCache();
        HeapTuning::giveBackFreedPages();
    });
}

}
