/*
 * Runs queued jobs one after another: enqueue starts one when none is running, and the done
 * callback of each job calls runNext for the following one.
 */
#include "app/bridge/BridgeHeavyWork.h"

#include <algorithm>

namespace morvel {

BridgeHeavyWork::BridgeHeavyWork() : state_(std::make_shared<State>()) {}

void BridgeHeavyWork::enqueue(std::int64_t peer, std::function<bool()> wanted, Job job)
{
    state_->waiting.push_back({peer, std::move(wanted), std::move(job)});
    if (!state_->busy)
        runNext(state_);
}

void BridgeHeavyWork::dropUnwanted()
{
    std::erase_if(state_->waiting, [](const Queued& queued) { return !queued.wanted(); });
}

void BridgeHeavyWork::runNext(const std::shared_ptr<State>& state)
{
    std::erase_if(state->waiting, [](const Queued& queued) { return !queued.wanted(); });
    if (state->waiting.empty()) {
        state->lastServed.clear();  // who came when matters only while some wait
        return;
    }
    // If A queues three jobs and then B one, A's first runs, B (0, never served) comes before A
    // (1), and A's other two follow.
    const auto servedAt = [&state](const Queued& queued) {
        const auto found = state->lastServed.find(queued.peer);
        return found == state->lastServed.end() ? std::uint64_t(0) : found->second;
    };
    // The first of the peer served longest ago (never: first of all).
    const auto next =
        std::min_element(state->waiting.begin(), state->waiting.end(),
                         [&servedAt](const Queued& a, const Queued& b) { return servedAt(a) < servedAt(b); });
    Queued queued = std::move(*next);
    state->waiting.erase(next);
    // Set before the job is called, since the job may call done before it returns.
    state->busy = true;
    state->lastServed[queued.peer] = ++state->served;
    auto finished = std::make_shared<bool>(false);
    // The flag is shared by all copies of done; a second call would otherwise start another job
    // beside the one running.
    queued.job([weak = std::weak_ptr<State>(state), finished] {
        if (*finished)
            return;
        *finished = true;
        if (const auto live = weak.lock()) {
            live->busy = false;
            runNext(live);
        }
    });
}

}
