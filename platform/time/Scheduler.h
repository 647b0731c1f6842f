#pragma once
#include "platform/time/Clock.h"

#include <cstdint>
#include <functional>

namespace morvel {

// Every delay and timer of the application goes through this, so tests can run on a manual clock.
// Used on the main thread only; tasks run there.
class Scheduler {
public:
    using Token = std::uint64_t;  // 0 is never a scheduled task

    virtual ~Scheduler() = default;
    virtual const Clock& clock() const = 0;
    // Runs the task once, delaySeconds from now (0 or less: on a later turn of the loop).
    virtual Token schedule(double delaySeconds, std::function<void()> task) = 0;
    // Forgets a task that has not run yet; unknown and spent tokens are ignored.
    virtual void cancel(Token token) = 0;
};

}
