/*
 * Passes tasks from any thread to the server's main thread, worker pools and loop. Each call
 * checks and uses the server pointer under one mutex, which detach also takes to clear it, so the
 * server can't go between the check and the post.
 */
#include "app/bridge/BridgeHub.h"

#include "app/bridge/BridgeLoop.h"
#include "app/bridge/BridgeServer.h"

#include <QMetaObject>

namespace morvel {

BridgeHub::BridgeHub(BridgeServer& server, std::string version_, const Clock& clock_)
    : version(std::move(version_))
    , clock(clock_)
    , server_(&server)
{
}

void BridgeHub::toMain(std::function<void(BridgeServer&)> task)
{
    std::lock_guard lock(mutex_);
    if (!server_)
        return;
    // Events for an object are dropped when it is destroyed, so a task never finds the server gone.
    BridgeServer* server = server_;
    QMetaObject::invokeMethod(
        server, [server, task = std::move(task)] { task(*server); }, Qt::QueuedConnection);
}

void BridgeHub::toWorkers(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (server_)
        server_->pictureWorkers().start(std::move(task));
}

void BridgeHub::toFrameWorkers(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (server_)
        server_->frameWorkers().start(std::move(task));
}

void BridgeHub::toLoop(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (server_)
        server_->loop().post(std::move(task));
}

void BridgeHub::wakeLoop()
{
    std::lock_guard lock(mutex_);
    if (server_)
        server_->loop().wake();
}

void BridgeHub::detach()
{
    // Waits for a post in progress; once this returns, no thread reaches the server through the
    // hub.
    std::lock_guard lock(mutex_);
    server_ = nullptr;
}

}
