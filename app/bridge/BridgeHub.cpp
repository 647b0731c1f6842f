#include "app/bridge/BridgeHub.h"

#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeServer.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace morvel {

BridgeHub::BridgeHub(BridgeServer& server, std::string version_) : version(std::move(version_)), server_(&server) {}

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

void BridgeHub::add(const std::shared_ptr<BridgeConnection>& connection)
{
    std::lock_guard lock(mutex_);
    std::erase_if(connections_, [](const auto& c) { return c.expired(); });
    connections_.push_back(connection);
}

void BridgeHub::threadStarted()
{
    std::lock_guard lock(mutex_);
    ++threads_;
}

void BridgeHub::threadEnded()
{
    std::lock_guard lock(mutex_);
    --threads_;
    threadsEnded_.notify_all();
}

void BridgeHub::detach(std::chrono::milliseconds wait)
{
    std::vector<std::shared_ptr<BridgeConnection>> live;
    {
        std::lock_guard lock(mutex_);
        server_ = nullptr;
        for (const auto& c : connections_)
            if (auto connection = c.lock())
                live.push_back(std::move(connection));
        connections_.clear();
    }
    for (const auto& connection : live)
        connection->abort();
    live.clear();
    std::unique_lock lock(mutex_);
    threadsEnded_.wait_for(lock, wait, [this] { return threads_ == 0; });
}

}
