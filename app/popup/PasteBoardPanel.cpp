/*
 * Shows the paste board in a floating window of its own that is built on the first show() and
 * reused afterwards. buildPanel() loads the QML frame, puts the lent content into its host item
 * and subscribes to the skin and cutting mat settings, so applyBoardSkin() recolours the board
 * when either changes. The window's geometry is written to the defaults when it closes, and show()
 * reads it back to place the board. The QML items come from the window's engine, so chrome_ must
 * be deleted while panel_ still lives.
 */
#include "app/popup/PasteBoardPanel.h"

#include "app/defaults/AppDefaults.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/SkinChrome.h"
#include "app/shell/tips/HelperTipStore.h"
#include "app/store/ClipboardStore.h"
#include "core/popup/PasteBoardFrame.h"
#include "platform/windows/WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace morvel {

PasteBoardPanel::PasteBoardPanel(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent)) {}

PasteBoardPanel::~PasteBoardPanel()
{
    if (!panel_)
        return;
    panel_->removeEventFilter(this);
    // The items go before the engine that made them.
    delete chrome_;
}

void PasteBoardPanel::show()
{
    lent_.helperTips.used(HelperTip::pasteBoard);
    if (!panel_)
        buildPanel();
    // A failed load leaves panel_ empty, so nothing is shown and the next show() tries again.
    if (!panel_)
        return;
    // A copy made just before shows on the board, unless the store is waiting on writes of its own.
    if (lent_.store.ledger().pendingSkips() == 0 && lent_.checkClipboard)
        lent_.checkClipboard();

    const auto saved = lent_.defaults.string(positionKey);
    const auto frame = saved ? PasteBoardFrame::decoded(*saved) : std::nullopt;
    const auto screen = lent_.mainScreen ? lent_.mainScreen() : std::nullopt;
    if (frame) {
        // The screen may have changed since the frame was saved, so it is fitted into the main
        // screen if that is known and used as saved if not.
        const Rect placed = screen ? PasteBoardFrame::clampedInto(*frame, *screen) : *frame;
        panel_->setGeometry(static_cast<int>(placed.x), static_cast<int>(placed.y), static_cast<int>(placed.width),
                            static_cast<int>(placed.height));
    } else if (screen) {
        // With no usable saved frame the board keeps its size and is centred: a width of 600 on a
        // screen whose middle is x = 960 gives 960 - 300 = 660.
        const QSize size = panel_->size();
        panel_->setPosition(static_cast<int>(screen->midX() - size.width() / 2.0),
                            static_cast<int>(screen->midY() - size.height() / 2.0));
    }
    panel_->show();
    panel_->raise();
    panel_->requestActivate();
    WindowSystem::activate(panel_->winId());
}

void PasteBoardPanel::buildPanel()
{
    auto window = std::make_unique<EngineWindow>();
    window->setFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setTitle(QStringLiteral("Morvel"));
    window->setMinimumSize(QSize(static_cast<int>(PasteBoardFrame::minimumSize.width),
                                 static_cast<int>(PasteBoardFrame::minimumSize.height)));
    window->resize(static_cast<int>(PasteBoardFrame::contentSize.width),
                   static_cast<int>(PasteBoardFrame::contentSize.height));

    QQmlComponent component(&window->engine(), QUrl(QStringLiteral("qrc:/qt/qml/Morvel/Popup/PasteBoardChrome.qml")));
    auto* chrome = qobject_cast<QQuickItem*>(component.create());
    if (!chrome) {
        qWarning("Morvel: the paste board did not load: %s", qPrintable(component.errorString()));
        return;
    }
    // The first parent owns the item as a QObject, the second puts it into the scene; without the
    // second Qt Quick would not draw it.
    chrome->setParent(window->contentItem());
    chrome->setParentItem(window->contentItem());
    // Sizes the item now and follows its parent from then on. The item is the connections'
    // context, so they end when it is deleted.
    const auto fill = [](QQuickItem* item, QQuickItem* parent) {
        item->setSize(parent->size());
        QObject::connect(parent, &QQuickItem::widthChanged, item, [item, parent] { item->setWidth(parent->width()); });
        QObject::connect(parent, &QQuickItem::heightChanged, item,
                         [item, parent] { item->setHeight(parent->height()); });
    };
    fill(chrome, window->contentItem());
    auto* host = chrome->property("host").value<QQuickItem*>();
    if (lent_.makeContent && host)
        if (QQuickItem* content = lent_.makeContent(window->engine(), host))
            fill(content, host);

    WindowSystem::prepareFloatingPanel(*window);
    window->installEventFilter(this);
    // The members are set only once loading has succeeded, and before applyBoardSkin(), which does
    // nothing without chrome_.
    chrome_ = chrome;
    panel_ = std::move(window);
    applyBoardSkin(lent_.settings.skin().get());

    const SubscribeOptions later{true, false};
    lent_.settings.skin().subscribe(
        this, [this](Skin skin) { applyBoardSkin(skin); }, later);
    lent_.settings.cuttingBoardMat().subscribe(
        this, [this](const CuttingBoardMat&) { applyBoardSkin(lent_.settings.skin().get()); }, later);
}

void PasteBoardPanel::applyBoardSkin(Skin skin)
{
    if (!chrome_)
        return;
    const SkinChrome chrome = SkinChrome::of(skin, lent_.settings.cuttingBoardMat().get());
    // The board is opaque: its backing is the skin's colour, for glass the scheme's window colour.
    QColor backing = chrome.backing;
    // Zero alpha means the skin brings no backing colour: a window colour of lightness 40 is below
    // 128 and gives the dark grey, one of 200 the light grey.
    if (backing.alpha() == 0)
        backing = QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? QColor(40, 40, 44)
                                                                                       : QColor(236, 236, 238);
    chrome_->setProperty("backing", backing);
    chrome_->setProperty("outlineColor", chrome.outline);
    chrome_->setProperty("outlineWidth", chrome.outlineWidth);
}

// Receives the window's events because buildPanel() installed this object as its filter. Closing
// saves the frame, and the event is passed on so that the window still handles it.
bool PasteBoardPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (panel_ && watched == panel_.get() && event->type() == QEvent::Close)
        saveFrame();
    return QObject::eventFilter(watched, event);
}

void PasteBoardPanel::saveFrame()
{
    const QRect frame = panel_->geometry();
    lent_.defaults.set(positionKey, PasteBoardFrame::encoded(
                                        Rect{static_cast<double>(frame.x()), static_cast<double>(frame.y()),
                                             static_cast<double>(frame.width()), static_cast<double>(frame.height())}));
}

}
