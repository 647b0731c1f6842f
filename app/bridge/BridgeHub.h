#pragma once
#include "app/bridge/BridgeBudget.h"

#include <functional>
#include <mutex>
#include <string>

namespace morvel {

class BridgeServer;
class Clock;

// What the bridge's other threads (its loop, its frame and picture workers) share with the
// server, and what outlives it: the ways to the main thread, to the workers and to the loop. The
// server detaches itself when it goes; from then on nothing reaches it, and what is still running
// ends on its own.
class BridgeHub {
public:
    BridgeHub(BridgeServer& server, std::string version, const Clock& clock);
    BridgeHub(const BridgeHub&) = delete;
    BridgeHub& operator=(const BridgeHub&) = delete;

    // Announced in the hello reply.
    const std::string version;
    // The application's time, read from any thread (the watchdogs and time limits run by it).
    const Clock& clock;
    // The memory all the bridge's work in flight may hold.
    BridgeBudget budget;

    // Any thread; each does nothing once the server has gone.
    // Runs the task on the main thread, in the order posted.
    void toMain(std::function<void(BridgeServer&)> task);
    // Runs the task on the server's picture workers.
    void toWorkers(std::function<void()> task);
    // Runs the task on the server's frame workers.
    void toFrameWorkers(std::function<void()> task);
    // Runs the task on the loop, which then moves every connection on.
    void toLoop(std::function<void()> task);
    void wakeLoop();

    // Main thread, by the server as it goes.
    void detach();

private:
    std::mutex mutex_;
    BridgeServer* server_;
};

}
