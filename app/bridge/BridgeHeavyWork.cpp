#include "app/bridge/BridgeHeavyWork.h"

namespace morvel {

BridgeHeavyWork::BridgeHeavyWork() : state_(std::make_shared<State>()) {}

void BridgeHeavyWork::enqueue(Job job)
{
    state_->waiting.push_back(std::move(job));
    if (!state_->busy)
        runNext(state_);
}

void BridgeHeavyWork::runNext(const std::shared_ptr<State>& state)
{
    if (state->waiting.empty())
        return;
    state->busy = true;
    Job job = std::move(state->waiting.front());
    state->waiting.pop_front();
    auto finished = std::make_shared<bool>(false);
    job([weak = std::weak_ptr<State>(state), finished] {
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
