#pragma once
#include "core/bridge/BridgeAdmission.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <cstdint>
#include <vector>

namespace morvel {

class BridgeConnection;
class BridgeHub;

// The one thread that serves every connection of the bridge socket: it accepts peers of our own
// user (within the admission limits), reads their frames and writes their replies without waiting,
// and keeps their time limits and the requests' watchdogs by the application's clock. Work comes
// to it as posted tasks; after every turn it moves each connection on. It runs from the first
// listen() until it is destroyed: connections outlive an unlisten().
class BridgeLoop {
public:
    // Tuning: while out of descriptors, accepting is tried again after this long (or when a
    // connection ends).
    static constexpr double acceptPause = 0.1;
    static constexpr BridgeAdmission::Limits limits{.total = 64, .perPeer = 16};

    // `armWake` asks the application's scheduler to wake the loop at a time of its clock too, so
    // the loop keeps the scheduler's time (a test's manual clock) as well as its own.
    BridgeLoop(std::shared_ptr<BridgeHub> hub, std::function<void(double at)> armWake);
    // Closes every connection and the listening socket.
    ~BridgeLoop();
    BridgeLoop(const BridgeLoop&) = delete;
    BridgeLoop& operator=(const BridgeLoop&) = delete;

    // Main thread. Accepts on the listening socket, which it takes (and closes); the error number
    // when the loop could not start.
    int listen(int fd);
    // Closes the listening socket; returns once it is closed.
    void unlisten();

    // Any thread.
    void post(std::function<void()> task);
    void wake();

private:
    // A connection and the events it is watched for (none: not in the poll set).
    struct Served {
        std::shared_ptr<BridgeConnection> connection;
        std::uint32_t events = 0;
    };

    void run();
    void turn();
    void accept(double now);
    void admit(int fd, std::int64_t peer, double now);
    // Shares of the budget to the frames that wait for one, as far as it goes.
    void grantShares();
    void moveOn(double now);
    void watch(Served& served);
    void drop(std::size_t index);
    void setAccepting(bool on);
    // Until the next deadline of a connection or of the paused accepting; -1: none.
    int timeoutMs(double now);

    const std::shared_ptr<BridgeHub> hub_;
    const std::function<void(double)> armWake_;
    int epollFD_ = -1;
    int wakeFD_ = -1;
    std::thread thread_;

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;

    // The loop's alone.
    int listenFD_ = -1;
    // Out of descriptors: accepting waits until a connection ends or this time.
    std::optional<double> acceptPausedUntil_;
    std::vector<Served> served_;
    std::optional<double> armedAt_;
    std::unique_ptr<char[]> buffer_;
};

}
