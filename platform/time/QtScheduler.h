#pragma once
#include "platform/time/Scheduler.h"
#include "platform/time/SystemClock.h"

#include <QDeadlineTimer>
#include <QObject>
#include <unordered_map>

class QTimer;

namespace morvel {

// Scheduler over QTimer on the thread that owns it. A task runs once its delay has passed on the
// monotonic clock or on the wall clock, whichever comes first: a wait of minutes is re-armed in steps
// of at most 30 s, so that a suspend or a clock set forward delays it by a step at most, and
// wallClockChanged() re-arms every wait at once.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    // Keeps wall-clock time by `wall` instead of the system's (tests move it).
    explicit QtScheduler(const Clock& wall, QObject* parent = nullptr);
    ~QtScheduler() override;

    const Clock& clock() const override { return wall_; }
    Token schedule(double delaySeconds, std::function<void()> task) override;
    void cancel(Token token) override;
    // The wall clock was set: waits whose wall-clock time has come run now, the others re-arm.
    void wallClockChanged();

private:
    struct Pending {
        QTimer* timer = nullptr;
        double dueAt = 0;
        QDeadlineTimer monotonicDue;
        std::function<void()> task;
    };
    void arm(Token token);
    bool isDue(const Pending& pending) const;

    SystemClock systemClock_;
    const Clock& wall_;
    Token nextToken_ = 1;
    std::unordered_map<Token, Pending> pending_;
};

}
