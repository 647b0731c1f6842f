#pragma once
#include "app/bridge/BridgeRequests.h"
#include "app/bridge/BridgeServices.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QThreadPool>
#include <memory>

namespace morvel {

class BridgeHub;
class BridgeLoop;

// The application's end of the browser bridge: a Unix-domain socket in the data folder that only
// a peer running as our own user may use. One thread serves every connection (BridgeLoop), their
// frames are handled on the server's frame workers (BridgeConnection), the store and the picture
// jobs run on the main thread (BridgeRequests), and pictures are prepared on the server's picture
// workers. A peer that misbehaves costs its own connection only. start() and stop() on the main
// thread.
class BridgeServer final : public QObject {
    Q_OBJECT
public:
    // Tuning: preparing a picture holds it decoded, so two at a time are plenty; as many threads
    // handle frames.
    static constexpr int pictureThreads = 2;
    static constexpr int frameThreads = 2;

    // The kernel takes a path of 108 bytes without its terminating zero; we keep the zero.
    static constexpr std::size_t maxSocketPathBytes = 107;
    static constexpr int backlog = 8;

    explicit BridgeServer(BridgeServices services, QObject* parent = nullptr);
    // Stops listening and ends the connections still open.
    ~BridgeServer() override;

    // Listens, unless it already does. A socket that cannot be opened is logged; the server stays
    // off until the next start().
    void start();
    // Stops listening and removes the socket file; connections already accepted go on serving.
    void stop();
    bool isListening() const { return listening_; }

    // For the connections' tasks.
    BridgeRequests& requests() { return requests_; }
    QThreadPool& pictureWorkers() { return pictureWorkers_; }
    QThreadPool& frameWorkers() { return frameWorkers_; }
    BridgeLoop& loop() { return *loop_; }
    BridgeBudget& budget();

private:
    // Wakes the loop at a time of the scheduler's clock.
    void wakeLoopAt(double at);
    void log(const std::function<QString()>& message) const;

    BridgeServices services_;
    std::shared_ptr<BridgeHub> hub_;
    BridgeRequests requests_;
    // Our own workers, so that a queue of large pictures never holds up the global pool; and
    // those that handle the connections' frames, which a picture being prepared never holds up.
    QThreadPool pictureWorkers_;
    QThreadPool frameWorkers_;
    std::unique_ptr<BridgeLoop> loop_;
    Scheduler::Token loopWake_ = 0;
    bool listening_ = false;
};

}
