#pragma once
#include "app/bridge/BridgeReplyQueue.h"
#include "core/bridge/BridgeProtocol.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace morvel {

class BridgeConnection;
class BridgeHub;

// Who sent a request, and from which page.
struct BridgePage {
    std::optional<std::string> browser;
    std::optional<std::string> browserAppID;
    std::optional<std::string> pageURL;
    std::optional<std::string> pageTitle;
};

// A request of a connection whose answer comes later.
struct BridgeReply {
    std::shared_ptr<BridgeConnection> connection;
    std::string id;
    BridgeReplyQueue::Ticket ticket = 0;

    // Answers the request, unless something answered it before, and ends it.
    void finish(nlohmann::json answer) const;
};

// One accepted peer of the bridge socket. It has no thread of its own: the bridge's loop
// (BridgeLoop) reads its frames and writes its replies without waiting, and its frames are
// handled on the bridge's frame workers, one at a time and in order: parsing, field checks,
// decoding, the immediate answers. The rest (the store, pictures) is queued on the main thread and
// answered later, so a slow job never holds up the next frames. Work still running when the peer
// has gone keeps its own effects (clips saved) and writes nothing.
//
// It ends when the peer closes its end, sends a frame over the limit, fails, takes no byte of its
// replies for a request's time-out, stops in the middle of a frame for as long, or has nothing
// going on for `idleTimeout`.
class BridgeConnection : public std::enable_shared_from_this<BridgeConnection> {
public:
    // Requests a connection may make: its answered set has to be kept.
    static constexpr std::size_t maxRequests = 100000;
    static constexpr double idleTimeout = 300;
    static constexpr std::size_t readSize = 65536;

    // Takes the connected, non-blocking socket; the loop closes it with close().
    BridgeConnection(int fd, std::int64_t peer, std::shared_ptr<BridgeHub> hub, double now);
    ~BridgeConnection();
    BridgeConnection(const BridgeConnection&) = delete;
    BridgeConnection& operator=(const BridgeConnection&) = delete;

    // The loop's side. `now` is the loop's time.
    int fd() const { return fd_; }
    std::int64_t peer() const { return peer_; }
    // Reads what has come, into the loop's buffer of `readSize` bytes.
    void readable(double now, char* buffer);
    void writable() { writeBlocked_ = false; }
    // Moves on: the next frame to the workers, the queued replies out, the watchdogs; notes when
    // the connection has ended.
    void step(double now);
    bool wantsToRead() const;
    bool wantsToWrite() const;
    // Since when nothing has been going on; none while something is.
    std::optional<double> idleSince() const;
    std::optional<double> nextDeadline() const;
    bool ended() const { return ended_; }
    // Closes the socket now; nothing more is written.
    void close();

    // Any thread.
    void answer(const std::string& id, nlohmann::json fields) { replies_.answer(id, std::move(fields)); }
    void settleAnswer(BridgeReplyQueue::Ticket ticket) { replies_.settle(ticket); }

private:
    // On a frame worker.
    void handle(std::string frame);
    BridgeReply expectAnswer(const std::string& id);
    void fail(const std::optional<std::string>& id, BridgeErrorCode code);
    void ingest(const BridgeRequest& request, BridgePage page);
    void picture(const BridgeRequest& request, BridgePage page);

    // The loop's.
    void dispatch();
    void handled() { handling_ = false; }
    void endReading() { readingEnded_ = true; }
    bool midFrame() const { return !reader_.buffered().empty(); }
    // When the connection ends by its own time limits; none while it has none running.
    std::optional<double> ownDeadline() const;

    int fd_;
    const std::int64_t peer_;
    const std::shared_ptr<BridgeHub> hub_;
    BridgeReplyQueue replies_;

    // The loop's alone.
    BridgeProtocol::FrameReader reader_{BridgeProtocol::maxFrameBytes};
    // Frames read and not yet handed to a worker.
    std::deque<std::string> frames_;
    bool handling_ = false;
    bool readingEnded_ = false;
    bool writeBlocked_ = false;
    bool ended_ = false;
    std::size_t requests_ = 0;
    // The last byte read or written; the last time the peer took replies (or replies began to wait).
    double lastActivity_;
    double lastTaken_;
};

}
