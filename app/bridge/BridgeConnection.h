#pragma once
#include "app/bridge/BridgeReplyQueue.h"
#include "core/bridge/BridgeProtocol.h"

#include <QByteArray>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace morvel {

class BridgeHub;

// Who sent a request, and from which page.
struct BridgePage {
    std::optional<std::string> browser;
    std::optional<std::string> browserBundleID;
    std::optional<std::string> pageURL;
    std::optional<std::string> pageTitle;
};

// One accepted peer of the bridge socket. A thread of its own reads frames and handles each:
// parsing, field checks, decoding, the immediate answers; the rest (the store, pictures) is
// queued elsewhere and answered later, so a slow job never holds up the next frames. Every
// answer goes through the set of answered requests, so each request is answered at most once.
// Work still running when the peer has gone keeps its own effects (clips saved) and writes nothing.
class BridgeConnection : public std::enable_shared_from_this<BridgeConnection> {
public:
    // Requests a connection may make: its answered set has to be kept.
    static constexpr std::size_t maxRequests = 100000;

    // Starts the reading and the writing thread of a new connection; the socket is closed when
    // they cannot be started.
    static void start(int fd, const std::shared_ptr<BridgeHub>& hub);

    BridgeConnection(int fd, std::shared_ptr<BridgeHub> hub);

    // Any thread: answers a request unless it was answered before.
    void answer(const std::string& id, nlohmann::json fields);
    // A request whose answer comes later, and its end.
    void expectAnswer() { replies_.expectReply(); }
    void settleAnswer() { replies_.settleReply(); }
    // Ends the connection now (the server is going).
    void abort() { replies_.abort(); }

private:
    void read();
    void handle(std::string frame);
    void fail(const std::optional<std::string>& id, BridgeErrorCode code);
    void ingest(const BridgeRequest& request, BridgePage page);
    void picture(const BridgeRequest& request, BridgePage page);

    const int fd_;
    const std::shared_ptr<BridgeHub> hub_;
    BridgeReplyQueue replies_;
    std::mutex answeredLock_;
    // Digests of the answered ids: an id can be as long as a frame.
    std::set<std::array<unsigned char, 16>> answered_;
    std::size_t requests_ = 0;
};

}
