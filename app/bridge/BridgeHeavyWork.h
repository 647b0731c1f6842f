#pragma once
#include <deque>
#include <functional>
#include <memory>

namespace morvel {

// Picture jobs of the bridge, one at a time across every connection, in the order they came.
// A job gets a `done` to call when it has finished, once; the next job starts then. Nothing
// waits: a job that is not yet running is only a queued function. Main thread only.
class BridgeHeavyWork {
public:
    using Job = std::function<void(std::function<void()> done)>;

    BridgeHeavyWork();
    void enqueue(Job job);

private:
    struct State {
        std::deque<Job> waiting;
        bool busy = false;
    };
    static void runNext(const std::shared_ptr<State>& state);

    // Held weakly by the `done` functions, which may be called after the server has gone.
    std::shared_ptr<State> state_;
};

}
