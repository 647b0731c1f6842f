/*
 * Runs delayed tasks, each on its own single-shot QTimer kept in pending_ under a token.
 * schedule() stores the due time and arm() starts the timer; a timeout either arms it again or
 * erases the entry and runs the task. cancel() erases the entry, so its token is no longer found.
 */
#include "platform/QtScheduler.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {
constexpr double kLongestStep = 86400.0;
}

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler()
{
    for (auto& [token, pending] : pending_)
        delete pending.timer;
}

Scheduler::Token QtScheduler::schedule(double delaySeconds, std::function<void()> task)
{
    const Token token = nextToken_++;
    // NaN, infinite and negative delays all become zero.
    const double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    pending_.emplace(token, Pending{timer, clock_.now() + delay, std::move(task)});
    connect(timer, &QTimer::timeout, this, [this, token] {
        auto it = pending_.find(token);
        if (it == pending_.end())
            return;
        // Half a millisecond of slack, so a timer firing barely early is not armed again.
        if (clock_.now() + 0.0005 < it->second.dueAt) {
            arm(token);
            return;
        }
        auto due = std::move(it->second.task);
        it->second.timer->deleteLater();
        pending_.erase(it);
        // Runs after its entry is erased, so the task may schedule or cancel.
        due();
    });
    arm(token);
    return token;
}

void QtScheduler::arm(Token token)
{
    auto& pending = pending_.at(token);
    const double remaining = std::clamp(pending.dueAt - clock_.now(), 0.0, kLongestStep);
    pending.timer->setTimerType(remaining < 2.0 ? Qt::PreciseTimer : Qt::CoarseTimer);
    pending.timer->start(static_cast<int>(std::ceil(remaining * 1000.0)));
}

void QtScheduler::cancel(Token token)
{
    auto it = pending_.find(token);
    if (it == pending_.end())
        return;
    it->second.timer->stop();
    it->second.timer->deleteLater();
    pending_.erase(it);
}

}
