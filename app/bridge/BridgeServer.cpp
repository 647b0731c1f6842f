/*
 * Opens and closes the bridge's Unix socket and owns what serves it: the loop, two worker pools
 * and the hub through which other threads reach this object. start() hands the loop a listening
 * descriptor, and stop() takes only that away, so connections live on until the destructor ends
 * the loop.
 */
#include "app/bridge/BridgeServer.h"

#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeHub.h"
#include "app/bridge/BridgeLoop.h"
#include "app/store/ClipboardStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace morvel {

BridgeServer::BridgeServer(BridgeServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , hub_(std::make_shared<BridgeHub>(*this, services_.version.toStdString(), services_.scheduler.clock()))
    , requests_(services_, hub_)
    , loop_(std::make_unique<BridgeLoop>(hub_, [hub = std::weak_ptr<BridgeHub>(hub_)](double at) {
        // wakeLoopAt() changes loopWake_ and the scheduler, so the call is passed to the main
        // thread.
        if (const auto live = hub.lock())
            live->toMain([at](BridgeServer& server) { server.wakeLoopAt(at); });
    }))
{
    pictureWorkers_.setMaxThreadCount(pictureThreads);
    frameWorkers_.setMaxThreadCount(frameThreads);
    // A share given back may let a waiting frame be read.
    hub_->budget.onReleased([hub = std::weak_ptr<BridgeHub>(hub_)] {
        // The callback is kept by the hub's own budget, so a strong pointer would make the hub
        // keep itself alive.
        if (const auto live = hub.lock())
            live->wakeLoop();
    });
}

BridgeServer::~BridgeServer()
{
    stop();
    services_.scheduler.cancel(loopWake_);
    // Nothing reaches us from here on; the loop closes every connection.
    hub_->detach();
    // The loop goes before the pools are emptied, so it cannot hand them work afterwards.
    loop_.reset();
    for (QThreadPool* workers : {&frameWorkers_, &pictureWorkers_}) {
        // Drops the tasks not yet started; those already running are waited for.
        workers->clear();
        workers->waitForDone();
    }
}

BridgeBudget& BridgeServer::budget() { return hub_->budget; }

void BridgeServer::start()
{
    if (isListening() || !services_.socketPath)
        return;
    const std::string& path = *services_.socketPath;
    // Keeps the memcpy below within the fixed-size sun_path.
    if (path.size() > maxSocketPathBytes)
        return;
    QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).path());
    // A socket file left by an earlier run.
    ::unlink(path.c_str());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());

    // Born private: the file-creation mask holds for the whole process, but only for this call.
    const mode_t mask = ::umask(077);
    // The first step to fail leaves its errno here and the later ones are skipped. It is read
    // before umask() is called again.
    int failed = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::umask(mask);
    if (!failed && ::chmod(path.c_str(), 0600) != 0)
        failed = errno;
    if (!failed && ::listen(fd, backlog) != 0)
        failed = errno;
    if (!failed)
        failed = loop_->listen(fd);
    if (failed) {
        log([failed] { return QStringLiteral("bridge: couldn't open the socket (errno %1)").arg(failed); });
        ::close(fd);
        return;
    }
    listening_ = true;
}

void BridgeServer::stop()
{
    if (listening_) {
        loop_->unlisten();
        listening_ = false;
    }
    if (services_.socketPath)
        ::unlink(services_.socketPath->c_str());
}

void BridgeServer::wakeLoopAt(double at)
{
    Scheduler& scheduler = services_.scheduler;
    // At most one wake is pending; a new request replaces it.
    scheduler.cancel(loopWake_);
    loopWake_ = 0;
    // With `at` 12.5 and the clock at 12.0 the wake comes in 0.5; a time already reached wakes the
    // loop at once.
    const double delay = at - scheduler.clock().now();
    if (delay <= 0) {
        loop_->wake();
        return;
    }
    loopWake_ = scheduler.schedule(delay, [this] {
        // The wake has fired, so its number must not be cancelled later.
        loopWake_ = 0;
        loop_->wake();
    });
}

void BridgeServer::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

}
