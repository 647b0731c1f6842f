/*
 * Runs delayed tasks on single-shot QTimers, one for each entry of pending_. A timeout first
 * checks whether its entry is due by either clock; if not, it arms the timer for the next step.
 * cancel erases the entry together with its task.
 */
#include "platform/time/QtScheduler.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace morvel {

namespace {
constexpr double kLongestStep = 30.0;
// Lets a timer that fires a fraction of a millisecond before dueAt count as due, instead of
// waiting another round.
constexpr double kEarlyTolerance = 0.0005;
}

QtScheduler::QtScheduler(QObject* parent) : QObject(parent), wall_(systemClock_) {}

QtScheduler::QtScheduler(const Clock& wall, QObject* parent) : QObject(parent), wall_(wall) {}

QtScheduler::~QtScheduler()
{
    for (auto& [token, pending] : pending_)
        delete pending.timer;
}

Scheduler::Token QtScheduler::schedule(double delaySeconds, std::function<void()> task)
{
    const Token token = nextToken_++;
    // NaN and infinity count as no delay, like negative values.
    const double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    // The cap of 1e9 s keeps the product at 1e18, which fits a qint64.
    const auto nanoseconds = static_cast<qint64>(std::min(delay, 1e9) * 1e9);
    pending_.emplace(token, Pending{timer, wall_.now() + delay, QDeadlineTimer(nanoseconds / 1000000, Qt::PreciseTimer),
                                    std::move(task)});
    connect(timer, &QTimer::timeout, this, [this, token] {
        auto it = pending_.find(token);
        if (it == pending_.end())
            return;
        if (!isDue(it->second)) {
            arm(token);
            return;
        }
        // The entry goes before the task runs, so the task may schedule or cancel freely. The
        // timer is deleted later because this runs inside its own signal.
        auto due = std::move(it->second.task);
        it->second.timer->deleteLater();
        pending_.erase(it);
        due();
    });
    arm(token);
    return token;
}

bool QtScheduler::isDue(const Pending& pending) const
{
    return wall_.now() + kEarlyTolerance >= pending.dueAt || pending.monotonicDue.hasExpired();
}

void QtScheduler::arm(Token token)
{
    auto& pending = pending_.at(token);
    const double monotonicLeft = static_cast<double>(pending.monotonicDue.remainingTimeNSecs()) / 1e9;
    // With 95 s left the steps are 30, 30, 30 and 5 s.
    const double remaining = std::clamp(std::min(pending.dueAt - wall_.now(), monotonicLeft), 0.0, kLongestStep);
    pending.timer->setTimerType(Qt::PreciseTimer);
    // Rounded up: 0.2 ms left waits 1 ms, where rounding down would fire again at once.
    pending.timer->start(static_cast<int>(std::ceil(remaining * 1000.0)));
}

void QtScheduler::wallClockChanged()
{
    // An overdue wait is armed with 0 ms, so its task runs from the event loop and not inside this
    // call.
    std::vector<Token> tokens;
    tokens.reserve(pending_.size());
    for (const auto& [token, pending] : pending_)
        tokens.push_back(token);
    for (const Token token : tokens)
        arm(token);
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
