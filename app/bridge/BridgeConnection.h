#pragma once
#include "app/bridge/BridgeBudget.h"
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

    // Whether its work may begin: false once the request has been given up (its time was up before,
    // or its connection has gone), and then the work never runs. From a true answer on, the work
    // must end with finish().
    bool begin() const;
    // Whether it has not been given up.
    bool wanted() const;
    // Answers the request, unless something answered it before, and ends it.
    void finish(nlohmann::json answer) const;
};

// A share of the bridge's memory budget, carried along with what it stands for.
using BridgeShare = std::shared_ptr<BridgeBudget::Hold>;

// One accepted peer of the bridge socket. It has no thread of its own: the bridge's loop
// (BridgeLoop) reads its frames and writes its replies without waiting, and its frames are
// handled on the bridge's frame workers, one at a time and in order: parsing, field checks,
// decoding, the immediate answers. The rest (the store, pictures) is queued on the main thread and
// answered later, so a slow job never holds up the next frames. Work not yet begun when the peer
// has gone never runs; work already running keeps its own effects (clips saved) and writes nothing.
//
// A frame larger than BridgeBudget::freeBytes is read only once the bridge's budget grants it a
// share (the loop grants them, the peer holding least first); the share goes along with what the
// request keeps of it until its work ends.
//
// It ends when the peer closes its end, sends a frame over the limit, fails, leaves its replies
// unread for `unreadTimeout` or lets more than `maxUnreadBytes` of them wait, stops in the middle
// of a frame for a request's time-out, or has nothing going on for `idleTimeout`.
class BridgeConnection : public std::enable_shared_from_this<BridgeConnection> {
public:
    // Requests a connection may make: its answered set has to be kept.
    static constexpr std::size_t maxRequests = 100000;
    static constexpr double idleTimeout = 300;
    static constexpr double unreadTimeout = 10;
    static constexpr std::size_t maxUnreadBytes = std::size_t{16} << 20;
    static constexpr std::size_t readSize = 65536;
    // Page titles longer than this are cut (in characters).
    static constexpr std::size_t maxPageTitle = 2000;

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
    // Since when its replies have waited with the peer taking none; none while it takes them.
    std::optional<double> unreadSince() const;
    double openedAt() const { return openedAt_; }
    // Since when it waits for a share of the budget to read the frame coming in; none if it doesn't.
    std::optional<double> needsShareSince() const { return needsShareSince_; }
    // Takes the share it waits for when the budget has room; false when it has none.
    bool takeShare();
    std::optional<double> nextDeadline() const;
    bool ended() const { return ended_; }
    // Closes the socket now; nothing more is written.
    void close();

    // Any thread.
    void answer(const std::string& id, nlohmann::json fields) { replies_.answer(id, std::move(fields)); }
    bool beginWork(BridgeReplyQueue::Ticket ticket) { return replies_.begin(ticket); }
    bool awaits(BridgeReplyQueue::Ticket ticket) const { return replies_.awaits(ticket); }
    void settleAnswer(BridgeReplyQueue::Ticket ticket) { replies_.settle(ticket); }

private:
    struct Frame {
        std::string payload;
        BridgeShare share;
    };

    // On a frame worker.
    void handle(Frame frame);
    BridgeReply expectAnswer(const std::string& id);
    void fail(const std::optional<std::string>& id, BridgeErrorCode code);
    void ingest(const BridgeRequest& request, BridgePage page, BridgeShare share);
    void picture(const BridgeRequest& request, BridgePage page, BridgeShare share);

    // The loop's.
    void dispatch();
    void handled() { handling_ = false; }
    void endReading() { readingEnded_ = true; }
    bool midFrame() const { return !reader_.buffered().empty(); }
    // The bytes the frame coming in declares, when its length has arrived.
    std::optional<std::size_t> incomingLength() const;
    // False when the frame coming in needs a share it does not have yet (which it then waits for).
    bool mayRead(double now);
    // When the connection ends by its own time limits; none while it has none running.
    std::optional<double> ownDeadline() const;

    int fd_;
    const std::int64_t peer_;
    const std::shared_ptr<BridgeHub> hub_;
    BridgeReplyQueue replies_;

    // The loop's alone.
    BridgeProtocol::FrameReader reader_{BridgeProtocol::maxFrameBytes};
    // Frames read and not yet handed to a worker.
    std::deque<Frame> frames_;
    // The share of the frame being read, and since when the one coming in has waited for its share.
    BridgeShare share_;
    std::optional<double> needsShareSince_;
    bool handling_ = false;
    bool readingEnded_ = false;
    bool writeBlocked_ = false;
    bool ended_ = false;
    std::size_t requests_ = 0;
    // The last byte read or written; the last time the peer took replies (or replies began to wait).
    double lastActivity_;
    double lastTaken_;
    const double openedAt_;
};

}
