#pragma once
#include "platform/Scheduler.h"
#include "platform/SystemClock.h"

#include <QObject>
#include <unordered_map>

class QTimer;

namespace morvel {

// Scheduler over QTimer on the thread that owns it. Short waits use precise timers; waits longer
// than a day are re-armed in steps, so a timer never overflows its interval.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    const Clock& clock() const override { return clock_; }
    Token schedule(double delaySeconds, std::function<void()> task) override;
    void cancel(Token token) override;

private:
    struct Pending {
        QTimer* timer = nullptr;
        double dueAt = 0;
        std::function<void()> task;
    };
    void arm(Token token);

    SystemClock clock_;
    Token nextToken_ = 1;
    std::unordered_map<Token, Pending> pending_;
};

}
