#pragma once
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace morvel {

class BridgeConnection;
class BridgeServer;

// What the connections' threads share with the server, and what outlives it: the way back to
// the main thread, the picture workers, and the list of live connections. The server detaches
// itself when it goes; from then on nothing reaches the main thread or the workers, and the
// connections still running end on their own.
class BridgeHub {
public:
    BridgeHub(BridgeServer& server, std::string version);
    BridgeHub(const BridgeHub&) = delete;
    BridgeHub& operator=(const BridgeHub&) = delete;

    // Announced in the hello reply.
    const std::string version;

    // Any thread: runs the task on the main thread, in the order posted, unless the server has gone.
    void toMain(std::function<void(BridgeServer&)> task);
    // Any thread: runs the task on the server's picture workers, unless the server has gone.
    void toWorkers(std::function<void()> task);

    // The threads of the connections, counted so that the server can wait for them at its end.
    void add(const std::shared_ptr<BridgeConnection>& connection);
    void threadStarted();
    void threadEnded();

    // Main thread, by the server as it goes: cuts the ways back, ends every live connection and
    // waits for their threads up to `wait`.
    void detach(std::chrono::milliseconds wait);

private:
    std::mutex mutex_;
    std::condition_variable threadsEnded_;
    BridgeServer* server_;
    std::vector<std::weak_ptr<BridgeConnection>> connections_;
    int threads_ = 0;
};

}
