/*
 * Turns the cards' pointer reports into one open card by polling the policy. tileHover() and
 * open() start a chain of ticks, each of which feeds the policy the last known pointer, publishes
 * its answer and schedules the next; the chain ends once no card is hovered and the policy is
 * idle.
 */
#include "app/popup/HoverReadModel.h"

namespace morvel {

bool HoverReadModel::pointerIsOverExpandedCard = false;

HoverReadModel::HoverReadModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , canGrow([](const Uuid&) { return false; })
    , scheduler_(scheduler)
{
}

// The scheduled callback captures `this`, so it must not outlive the model.
HoverReadModel::~HoverReadModel() { scheduler_.cancel(timer_); }

QString HoverReadModel::openIDText() const { return openID_ ? QString::fromStdString(openID_->toString()) : QString(); }

void HoverReadModel::tileHover(const Uuid& id, std::optional<QPointF> point)
{
    if (point) {
        hovered_ = id;
        point_ = *point;
    } else if (hovered_ == id) {
        // A late leave from the card before does not forget the card now under the pointer.
        hovered_.reset();
    }
    startTimerIfNeeded();
}

void HoverReadModel::startTimerIfNeeded()
{
    if (timer_)
        return;
    timer_ = scheduler_.schedule(pollInterval, [this] {
        // Cleared first, since tick() schedules the next poll only when no timer is held.
        timer_ = 0;
        tick();
    });
    // The first poll does not wait for the interval; timer_ is already set, so this tick()
    // schedules no second one.
    tick();
}

void HoverReadModel::tick()
{
    const bool grows = hovered_ && canGrow && canGrow(*hovered_);
    policy_.poll(hovered_, point_.x(), point_.y(), grows, scheduler_.clock().now());
    setPointerOverExpandedCard(hovered_ && policy_.openID() == hovered_);
    publish();
    if (!hovered_ && policy_.state().kind == HoverReadPolicy::State::Case::idle) {
        scheduler_.cancel(timer_);
        timer_ = 0;
        return;
    }
    if (!timer_)
        timer_ = scheduler_.schedule(pollInterval, [this] {
            timer_ = 0;
            tick();
        });
}

void HoverReadModel::publish()
{
    const auto wanted = policy_.openID();
    if (wanted == openID_)
        return;
    openID_ = wanted;
    emit openIDChanged();
}

void HoverReadModel::setPointerOverExpandedCard(bool over)
{
    if (over == pointerIsOverExpandedCard)
        return;
    pointerIsOverExpandedCard = over;
    emit pointerOverExpandedCardChanged();
}

void HoverReadModel::close()
{
    policy_.close();
    setPointerOverExpandedCard(false);
    publish();
}

void HoverReadModel::open(const Uuid& id)
{
    policy_.open(id);
    publish();
    startTimerIfNeeded();
}

}
