#pragma once
#include "platform/time/Scheduler.h"
#include "platform/testing/ManualClock.h"

#include <map>
#include <utility>

namespace morvel {

// Runs scheduled tasks only when the test advances time; tasks due at the same moment run in the
// order they were scheduled, and tasks scheduled while advancing run too when they fall due.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(double start = 0) : clock_(start) {}

    const Clock& clock() const override { return clock_; }
    ManualClock& manualClock() { return clock_; }
    Token schedule(double delaySeconds, std::function<void()> task) override;
    void cancel(Token token) override;

    void advance(double seconds);
    // Runs what is due now (the delay-0 tasks), without moving the clock.
    void runDue() { advance(0); }
    std::size_t pendingCount() const { return tasks_.size(); }

private:
    ManualClock clock_;
    Token nextToken_ = 1;
    // (due time, token) orders by time, then by scheduling order.
    std::map<std::pair<double, Token>, std::function<void()>> tasks_;
};

}
