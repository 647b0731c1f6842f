#include "app/cards/faces/TooltipPresenter.h"

#include "app/cards/faces/CardServices.h"

#include <QQuickWindow>
#include <QToolTip>

namespace morvel {

TooltipPresenter::TooltipPresenter(QObject* parent) : QObject(parent) {}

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
    // A tip shown that no longer holds for the item goes at once.
    if (item == item_ && text != text_)
        QToolTip::hideText();
    item_ = item;
    text_ = text;
    if (text.isEmpty())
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
    QToolTip::hideText();
}

void TooltipPresenter::show()
{
    if (!item_ || !item_->window() || !item_->isVisible())
        return;
    const QPointF centre(item_->width() / 2, item_->height());
    QToolTip::showText(item_->mapToGlobal(centre).toPoint(), text_);
}

}
