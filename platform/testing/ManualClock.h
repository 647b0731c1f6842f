#pragma once
#include "platform/time/Clock.h"

#include <atomic>

namespace morvel {

// A clock that moves only when told to. Read from any thread (a service's own thread may keep
// time by it); moved by the test.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double now() const override { return now_.load(); }
    void set(double now) { now_.store(now); }
    void advance(double seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<double> now_;
};

}
