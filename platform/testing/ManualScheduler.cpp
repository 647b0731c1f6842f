/*
 * Keeps tasks sorted by due time and runs them on the caller's thread while advance() moves the
 * clock from one to the next.
 */
#include "platform/testing/ManualScheduler.h"

#include <algorithm>

namespace morvel {

Scheduler::Token ManualScheduler::schedule(double delaySeconds, std::function<void()> task)
{
    const Token token = nextToken_++;
    tasks_.emplace(std::make_pair(clock_.now() + std::max(0.0, delaySeconds), token), std::move(task));
    return token;
}

void ManualScheduler::cancel(Token token)
{
    std::erase_if(tasks_, [token](const auto& entry) { return entry.first.second == token; });
}

void ManualScheduler::advance(double seconds)
{
    const double end = clock_.now() + seconds;
    while (!tasks_.empty() && tasks_.begin()->first.first <= end) {
        // Taken out of the map before it runs, so the task may itself schedule or cancel others.
        auto node = tasks_.extract(tasks_.begin());
        clock_.set(std::max(clock_.now(), node.key().first));
        node.mapped()();
    }
    clock_.set(end);
}

}
