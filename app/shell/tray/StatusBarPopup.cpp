// The popup panel of StatusBarController: building it, placing it, showing and closing it.
#include "app/shell/AppState.h"
#include "app/shell/tray/ClipPanel.h"
#include "app/shell/Easing.h"
#include "app/shell/MorvelAlerts.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"
#include "app/shell/WindowLevels.h"
#include "core/popup/PopupPlacement.h"
#include "core/popup/PopupSessionExpiry.h"
#include "platform/input/PointerMonitor.h"
#include "platform/windows/ScreenSpace.h"
#include "platform/windows/WindowSystem.h"
#include "platform/session/X11Session.h"

#include <QEasingCurve>
#include <QApplication>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>
#include <QScreen>
#include <memory>
#include <unistd.h>

namespace morvel {

namespace {

QPointF panelOrigin(const QScreen& screen)
{
    const ScreenSpace space = ScreenSpace::current();
    const Point origin = PopupPlacement::origin(space.toCore(QRectF(screen.geometry())), PopupPlacement::panelSize);
    return space.toQt(Rect{origin.x, origin.y, StatusBarController::panelWidth, StatusBarController::panelHeight})
        .topLeft();
}

bool displaced(const QWindow& panel, QPointF expected)
{
    const ScreenSpace space = ScreenSpace::current();
    const Rect frame = space.toCore(QRectF(panel.geometry()));
    const Point origin = space.toCore(QPointF(expected.x(), expected.y() + StatusBarController::panelHeight));
    return PopupPlacement::isDisplaced(frame, origin, 1.0);
}

void animate(QObject* target, const char* property, const QVariant& to, double seconds,
             const std::function<void()>& finished = {})
{
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(static_cast<int>(seconds * 1000));
    animation->setEasingCurve(Easing::easeInOut());
    animation->setEndValue(to);
    if (finished)
        QObject::connect(animation, &QPropertyAnimation::finished, target, finished);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Animations of a property still running from an earlier show or close.
void stopAnimations(QObject* target, const char* property)
{
    for (auto* animation : target->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (animation->propertyName() == property)
            animation->stop();
    }
}

}

QPoint StatusBarController::pointer() const { return s_.pointer.position(); }

// Fades and the grow need a compositing manager: without one a window cannot be see-through, and a
// shrunken view would stand in a black frame. The popup then appears and goes at once.
bool StatusBarController::animates() const { return s_.compositing ? s_.compositing() : X11Session::hasCompositor(); }

QScreen* StatusBarController::targetScreen(QPoint pointer)
{
    const auto screens = QGuiApplication::screens();
    const ScreenSpace space = ScreenSpace::current();
    std::vector<Rect> frames;
    frames.reserve(static_cast<std::size_t>(screens.size()));
    for (const QScreen* screen : screens)
        frames.push_back(space.toCore(QRectF(screen->geometry())));
    if (const auto index = PopupPlacement::screenIndex(space.toCore(QPointF(pointer)), frames))
        return screens.at(static_cast<qsizetype>(*index));
    return QGuiApplication::primaryScreen();
}

void StatusBarController::buildPanel()
{
    auto* panel = new ClipPanel;
    panel->resize(static_cast<int>(panelWidth), static_cast<int>(panelHeight));
    panel->setMinimumSize(panel->size());
    panel->setMaximumSize(panel->size());
    QSurfaceFormat format = panel->format();
    format.setAlphaBufferSize(8);
    panel->setFormat(format);
    // Shown without taking the focus; a normal show then asks for it explicitly.
    panel->setProperty("_q_showWithoutActivating", true);

    QQmlEngine& engine = s_.engine();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/morvel/shell/PopupChrome.qml")));
    chrome_ = qobject_cast<QQuickItem*>(component.create());
    if (!chrome_) {
        qWarning("Morvel: the popup's chrome did not load: %s", qPrintable(component.errorString()));
        delete panel;
        return;
    }
    chrome_->setParentItem(panel->contentItem());
    chrome_->setParent(panel);
    chrome_->setSize(panel->size());
    chrome_->setProperty("radius", cornerRadius);
    popupPanel_ = panel;
    makeContent();
    applySkinChrome(s_.settings.skin().get());
    connect(panel, &QWindow::xChanged, this, &StatusBarController::updateCornerOutline);
    connect(panel, &QWindow::yChanged, this, &StatusBarController::updateCornerOutline);
    connect(panel, &QWindow::activeChanged, this, [this] {
        if (!popupPanel_)
            return;
        if (popupPanel_->isActive())
            keyboardGeneration_ = generation_;
        else
            panelResignedKey();
    });
    connect(panel, &ClipPanel::cancelRequested, this, [this] { hidePopup(false); });
    connect(panel, &ClipPanel::keyPressed, this, [this] {
        if (popupKeyMonitor_)
            keyboardUsedThisOpen_ = true;
    });
    updateCornerOutline();
}

void StatusBarController::setPopupContentFactory(PopupContentFactory factory)
{
    contentFactory_ = std::move(factory);
    makeContent();
}

// The popup view inside the chrome, once both the panel and the view's factory exist: the panel can
// be built by a hotkey pressed before the clip store and its view are ready.
void StatusBarController::makeContent()
{
    if (!popupPanel_ || !chrome_ || !contentFactory_ || content_)
        return;
    auto* host = chrome_->property("contentParent").value<QQuickItem*>();
    // No screen has a notch here, so the view keeps no room free at its top.
    const double topInset = 0;
    QQuickItem* content = contentFactory_(s_.engine(), host, topInset);
    if (!content)
        return;
    content_ = content;
    content->setParentItem(host);
    content->setSize(host->size());
    connect(host, &QQuickItem::widthChanged, content, [content, host] { content->setWidth(host->width()); });
    connect(host, &QQuickItem::heightChanged, content, [content, host] { content->setHeight(host->height()); });
    content->setFocus(true);
}

void StatusBarController::panelResignedKey()
{
    if (isPinned_ || isClosing_ || !popupPanel_->isVisible() || isPreviewingSkin_ || MorvelAlerts::askingOrJustAsked())
        return;
    // Qt reports a focus loss a moment late: one that comes before this showing held the keyboard
    // is the last showing's (the popup opened again right after it closed would close at once).
    if (keyboardGeneration_ != generation_)
        return;
    const std::uint64_t generation = generation_;
    s_.scheduler.schedule(0, [this, generation] {
        if (generation != generation_ || !popupPanel_)
            return;
        // Qt can report a focus loss late, after the panel was hidden and shown again.
        if (WindowSystem::hasInputFocus(popupPanel_->winId()) == true)
            return;
        if (MorvelAlerts::depth() >= 1 || QGuiApplication::modalWindow())
            return;
        // A menu of ours (a card's or a pill's) takes the keyboard while it is open.
        if (menuTrackingDepth_ > 0 || QApplication::activePopupWidget())
            return;
        if (const auto ended = MorvelAlerts::lastEnded()) {
            const double since = MorvelAlerts::clock().now() - *ended;
            if (since < 0.5)
                return;
        }
        // A popover of the popup's own takes the keyboard without closing it.
        if (const QWindow* focus = QGuiApplication::focusWindow()) {
            if (QString::fromLatin1(focus->metaObject()->className()).contains(QStringLiteral("Popover"))
                || focus->objectName().contains(QStringLiteral("Popover")))
                return;
        }
        hidePopup(false);
    });
}

void StatusBarController::updateCornerOutline()
{
    if (!popupPanel_ || !chrome_)
        return;
    const QScreen* screen = popupPanel_->screen() ? popupPanel_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const ScreenSpace space = ScreenSpace::current();
    const bool topAttached =
        space.toCore(QRectF(popupPanel_->geometry())).maxY() >= space.toCore(QRectF(screen->geometry())).maxY() - 1;
    chrome_->setProperty("topAttached", topAttached);
    if (animates()) {
        popupPanel_->setMask(QRegion());
        return;
    }
    // Without a compositor the corners are cut by the window's shape instead of transparency.
    // Attached to the screen's top edge, only the lower corners are round.
    const QRectF bounds(0, 0, panelWidth, panelHeight);
    if (topAttached)
        popupPanel_->setMask(WindowSystem::roundedShape(bounds.adjusted(0, -cornerRadius, 0, 0), cornerRadius)
                             & bounds.toRect());
    else
        popupPanel_->setMask(WindowSystem::roundedShape(bounds, cornerRadius));
}

void StatusBarController::showPopup(bool asPreview)
{
    // Before the history opens (or while the user is asked what to do with one that cannot be
    // opened) there is nothing to show, and a panel would stand over the question.
    if (s_.historyOpen && !s_.historyOpen())
        return;
    if (!popupPanel_)
        buildPanel();
    if (!popupPanel_ || !chrome_)
        return;
    QScreen* screen = targetScreen(pointer());
    if (!screen)
        return;
    isClosing_ = false;
    ++generation_;
    const double now = s_.scheduler.clock().now();
    if (!asPreview) {
        isPreviewingSkin_ = false;
        s_.scheduler.cancel(skinPreviewHideTask_);
        skinPreviewHideTask_ = 0;
        if (PopupSessionExpiry::shouldReset(lastClosedAt_, now, PopupSessionExpiry::ttl))
            emit popupSessionExpired();
        emit popupWillShow();
    }
    if (!s_.pendingStoreWriteSkips || s_.pendingStoreWriteSkips() == 0) {
        if (s_.checkClipboardNow)
            s_.checkClipboardNow();
    }
    const QPointF origin = panelOrigin(*screen);
    // The paste target: the window in front, unless it is one of ours.
    auto active = s_.windows.activeWindow();
    previousFrontmostApp_ =
        active && active->pid != static_cast<long long>(::getpid()) ? active : s_.windows.previousForeignWindow();

    stopAnimations(popupPanel_, "opacity");
    stopAnimations(chrome_, "growScale");
    const bool animated = animates();
    popupPanel_->setPosition(origin.toPoint());
    popupPanel_->setOpacity(animated ? 0 : 1);
    chrome_->setProperty("growScale", animated ? popupStartScale : 1.0);

    if (!popupPanel_->isVisible()) {
        WindowSystem::prepareFloatingPanel(*popupPanel_);
        WindowLevels::set(*popupPanel_, WindowLevels::popUpMenu);
        popupPanel_->show();
    }
    WindowLevels::orderFront(*popupPanel_);
    if (displaced(*popupPanel_, origin))
        popupPanel_->setPosition(origin.toPoint());
    updateCornerOutline();
    if (!asPreview) {
        popupPanel_->requestActivate();
        WindowSystem::activate(popupPanel_->winId());
        insistOnKeyboard(generation_, 3);
    }
    if (animated) {
        animate(chrome_, "growScale", 1.0, popupAnimDuration);
        animate(popupPanel_, "opacity", 1.0, popupAnimDuration);
    }
    if (!asPreview) {
        installClickMonitor();
        startAwayWatch();
    }
}

// A window manager can leave an activation unanswered (one that reaches it while it is still taking
// on the newly mapped panel, or during the hotkey's own key grab): then the panel takes the
// keyboard itself, checked a few times, as the user's hotkey or hover asked for it.
void StatusBarController::insistOnKeyboard(std::uint64_t generation, int attempts)
{
    s_.scheduler.schedule(activationRetryInterval, [this, generation, attempts] {
        if (generation != generation_ || !popupPanel_ || !popupPanel_->isVisible() || isClosing_ || isPreviewingSkin_)
            return;
        // A menu or a prompt the popup opened holds the keyboard now: taking it back would leave it deaf.
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget() || QGuiApplication::modalWindow())
            return;
        if (const auto focused = WindowSystem::hasInputFocus(popupPanel_->winId()); focused != false) {
            // Qt may not announce a keyboard it thinks the panel never lost.
            if (focused.value_or(popupPanel_->isActive()))
                keyboardGeneration_ = generation;
            return;
        }
        WindowSystem::focus(popupPanel_->winId());
        if (attempts > 1)
            insistOnKeyboard(generation, attempts - 1);
    });
}

void StatusBarController::hidePopup(bool fast, std::function<void()> then)
{
    if (!popupPanel_ || !popupPanel_->isVisible()) {
        if (then)
            then();
        return;
    }
    if (isClosing_) {
        if (then)
            s_.scheduler.schedule(popupCloseDuration + 0.02, std::move(then));
        return;
    }
    isClosing_ = true;
    const double duration = fast ? popupFastCloseDuration : popupCloseDuration;
    stopAwayWatch();
    lastClosedAt_ = s_.scheduler.clock().now();
    emit popupWillHide();
    isPreviewingSkin_ = false;
    s_.scheduler.cancel(skinPreviewHideTask_);
    skinPreviewHideTask_ = 0;
    setPinned(false);
    popupPanel_->setMovable(false);
    s_.scheduler.cancel(notchShowTask_);
    notchShowTask_ = 0;
    isInNotchZone_ = pointerInNotchZone();
    removeClickMonitor();

    // Runs once, from the fade's end or from the fallback below, whichever comes first.
    auto done = std::make_shared<bool>(false);
    QPointer<StatusBarController> self(this);
    auto finish = [self, done, then = std::move(then)] {
        if (*done)
            return;
        *done = true;
        if (self && self->isClosing_) {
            if (self->popupPanel_) {
                const bool heldKeyboard = self->popupPanel_->isActive();
                self->popupPanel_->hide();
                if (heldKeyboard)
                    self->giveFocusBack();
            }
            self->isClosing_ = false;
        }
        if (then)
            then();
    };
    s_.scheduler.schedule(duration + 0.03, finish);
    if (animates())
        animate(popupPanel_, "opacity", 0.0, duration, finish);
    else
        finish();
}

// The window the user came from gets the keyboard back when the popup goes while holding it.
void StatusBarController::giveFocusBack()
{
    if (previousFrontmostApp_)
        s_.windows.activate(*previousFrontmostApp_);
}

void StatusBarController::pasteAfterClosing(std::function<void()> then)
{
    const double since = s_.scheduler.clock().now();
    const auto target = previousFrontmostApp_;
    hidePopup(true, [this, target, since, then = std::move(then)]() mutable {
        if (s_.pasteWhenReady)
            s_.pasteWhenReady(target, since, std::move(then));
        else if (then)
            then();
    });
}

void StatusBarController::installClickMonitor()
{
    removeClickMonitor();
    clickMonitor_ = true;
    s_.pointer.setPressHandler([this](PointerMonitor::Button) {
        // Clicks on our own windows (the panel, a menu, the tray icon) are not clicks elsewhere.
        if (QGuiApplication::topLevelAt(pointer()))
            return;
        hidePopup(false);
    });
}

void StatusBarController::removeClickMonitor()
{
    if (!clickMonitor_)
        return;
    clickMonitor_ = false;
    s_.pointer.setPressHandler({});
}

void StatusBarController::placeOnScreensChanged()
{
    if (!popupPanel_ || !popupPanel_->isVisible() || isPinned_)
        return;
    QScreen* screen = popupPanel_->screen() ? popupPanel_->screen() : targetScreen(pointer());
    if (!screen)
        return;
    const QPointF origin = panelOrigin(*screen);
    if (displaced(*popupPanel_, origin)) {
        popupPanel_->setPosition(origin.toPoint());
        updateCornerOutline();
    }
}

QScreen* StatusBarController::popupScreen() const
{
    return popupPanel_ && popupPanel_->isVisible() ? popupPanel_->screen() : nullptr;
}

bool StatusBarController::popupHoldsKeyboard() const
{
    return popupPanel_ && popupPanel_->isVisible() && popupPanel_->isActive();
}

std::optional<QRect> StatusBarController::openPopupFrame() const
{
    if (!popupPanel_ || !popupPanel_->isVisible() || isClosing_)
        return std::nullopt;
    return popupPanel_->geometry();
}

}
