#pragma once
#include "app/bridge/BridgeRequests.h"
#include "app/bridge/BridgeServices.h"

#include <QObject>
#include <QThreadPool>
#include <memory>
#include <thread>

namespace morvel {

class BridgeHub;

// The application's end of the browser bridge: a Unix-domain socket in the data folder that only
// a peer running as our own user may use. A thread accepts; each connection reads on a thread of
// its own and writes through its own queue (BridgeConnection); the store and the picture jobs
// run on the main thread (BridgeRequests), pictures are prepared on the server's own workers.
// A peer that misbehaves costs its own connection only. start() and stop() on the main thread.
class BridgeServer final : public QObject {
    Q_OBJECT
public:
    // The kernel takes a path of 108 bytes without its terminating zero; we keep the zero.
    static constexpr std::size_t maxSocketPathBytes = 107;
    static constexpr int backlog = 8;

    explicit BridgeServer(BridgeServices services, QObject* parent = nullptr);
    // Stops listening, ends the connections still open and waits a moment for their threads.
    ~BridgeServer() override;

    // Listens, unless it already does. A socket that cannot be opened is logged; the server stays
    // off until the next start().
    void start();
    // Stops listening and removes the socket file; connections already accepted go on serving.
    void stop();
    bool isListening() const { return acceptThread_.joinable(); }

    // For the connections' tasks on the main thread.
    BridgeRequests& requests() { return requests_; }
    QThreadPool& pictureWorkers() { return pictureWorkers_; }

private:
    void acceptLoop(int listenFD, int wakeFD);
    void log(const std::function<QString()>& message) const;

    BridgeServices services_;
    std::shared_ptr<BridgeHub> hub_;
    BridgeRequests requests_;
    // Our own workers, so that a queue of large pictures never holds up the global pool.
    QThreadPool pictureWorkers_;
    std::thread acceptThread_;
    int listenFD_ = -1;
    // Written to wake the accepting thread when the server stops.
    int wakeFD_ = -1;
};

}
