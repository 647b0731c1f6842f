#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace morvel {

// Picture jobs of the bridge, one at a time across every connection. The next to run is the
// oldest job of the peer served longest ago, so a peer that queues many waits behind one that
// queues one. A job gets a `done` to call when it has finished, once; the next job starts then.
// A job no longer wanted (its request given up) never runs, and goes with what it holds when
// dropUnwanted() is called. Nothing waits: a job that is not yet running is only a queued
// function. Main thread only.
class BridgeHeavyWork {
public:
    using Job = std::function<void(std::function<void()> done)>;

    BridgeHeavyWork();
    void enqueue(std::int64_t peer, std::function<bool()> wanted, Job job);
    void dropUnwanted();
    std::size_t waiting() const { return state_->waiting.size(); }

private:
    struct Queued {
        std::int64_t peer;
        std::function<bool()> wanted;
        Job job;
    };
    struct State {
        std::deque<Queued> waiting;
        bool busy = false;
        // When each peer's last job began, by a count of jobs begun.
        std::map<std::int64_t, std::uint64_t> lastServed;
        std::uint64_t served = 0;
    };
    static void runNext(const std::shared_ptr<State>& state);

    // Held weakly by the `done` functions, which may be called after the server has gone.
    std::shared_ptr<State> state_;
};

}
