#include "app/cards/faces/TooltipPresenter.h"

#include "app/cards/faces/CardServices.h"

#include <QApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace morvel {

namespace {

// The desktop's tooltip once shown (Qt keeps one).
QWidget* shownTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowType() == Qt::ToolTip && widget->isVisible())
            return widget;
    return nullptr;
}

// Under the item, centred on it, else over it where the screen ends below; within the screen.
QPoint placeFor(QSize tip, const QRect& item, const QRect& screen)
{
    int x = item.center().x() - tip.width() / 2;
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - tip.width()));
    int y = item.bottom() + 1 + TooltipPresenter::gap;
    if (y + tip.height() > screen.bottom() + 1)
        y = item.top() - TooltipPresenter::gap - tip.height();
    return {x, std::max(screen.top(), y)};
}

}

TooltipPresenter::TooltipPresenter(QObject* parent) : QObject(parent) {}

TooltipPresenter::~TooltipPresenter()
{
    // The engine goes with its views: its waiting tip goes with it.
    if (scheduler_)
        scheduler_->cancel(timer_);
    watch(nullptr);
    hideShown();
}

TooltipPresenter* TooltipPresenter::create(QQmlEngine*, QJSEngine*) { return new TooltipPresenter; }

void TooltipPresenter::enter(QQuickItem* item, const QString& text)
{
    // The engine may make the presenter before the card services are installed on it, so the
    // clock is found through the first item that asks.
    if (!scheduler_)
        if (CardServices* services = CardServices::of(item))
            scheduler_ = &services->scheduler();
    if (!scheduler_)
        return;
    scheduler_->cancel(timer_);
    timer_ = 0;
    // A tip shown that no longer holds for the item goes at once.
    if (item == item_ && text != text_)
        hideShown();
    if (item != item_)
        dismissed_ = false;
    item_ = item;
    text_ = text;
    watch(item ? item->window() : nullptr);
    if (text.isEmpty() || dismissed_)
        return;
    timer_ = scheduler_->schedule(delay, [this] {
        timer_ = 0;
        show();
    });
}

void TooltipPresenter::leave(QQuickItem* item)
{
    if (item != item_)
        return;
    if (scheduler_)
        scheduler_->cancel(timer_);
    timer_ = 0;
    item_ = nullptr;
    dismissed_ = false;
    watch(nullptr);
    hideShown();
}

void TooltipPresenter::show()
{
    if (!item_ || !item_->window() || !item_->window()->isVisible() || !item_->isVisible())
        return;
    const QRectF scene = sceneRect();
    const QRect item(item_->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    QToolTip::showText(item.bottomLeft(), text_);
    QWidget* tip = shownTip();
    if (!tip)
        return;
    const QScreen* screen = QGuiApplication::screenAt(item.center());
    if (!screen)
        screen = item_->window()->screen();
    if (screen)
        tip->move(placeFor(tip->frameGeometry().size(), item, screen->availableGeometry()));
    shown_ = true;
    shownAt_ = scene;
    if (window_ && !frames_)
        frames_ = connect(window_, &QQuickWindow::afterAnimating, this, &TooltipPresenter::frameComing);
}

void TooltipPresenter::dismiss()
{
    if (scheduler_)
        scheduler_->cancel(timer_);
    timer_ = 0;
    dismissed_ = item_ != nullptr;
    hideShown();
}

void TooltipPresenter::hideShown()
{
    disconnect(frames_);
    frames_ = {};
    if (!shown_)
        return;
    shown_ = false;
    QToolTip::hideText();
}

void TooltipPresenter::watch(QQuickWindow* window)
{
    if (window == window_)
        return;
    disconnect(frames_);
    frames_ = {};
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

// Only the watched window is filtered. It is not compared with window_: a window being destroyed is
// no QQuickWindow any more when its Hide comes, and reading the QPointer then casts it as one.
bool TooltipPresenter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::Hide:
        dismiss();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A shown tip stays only while its item stays where it was.
void TooltipPresenter::frameComing()
{
    if (!item_ || !item_->isVisible() || sceneRect() != shownAt_)
        dismiss();
}

QRectF TooltipPresenter::sceneRect() const { return item_->mapRectToScene(item_->boundingRect()); }

}
