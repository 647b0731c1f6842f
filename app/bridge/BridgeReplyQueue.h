#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace morvel {

// The writing half of one bridge connection: replies go out on a thread of its own (run()), in
// the order they were queued, and after the last of them the socket is closed. The close is the
// last thing that happens to the descriptor: once it is queued nothing more is taken, so no
// reply is ever written to a descriptor number that may by then belong to another file.
//
// It also keeps the connection's budget: the requests still being worked on and the replies not
// yet written. A peer that floods, or stops taking its replies, waits on its own connection
// (waitForRoom); one that takes no byte for a whole request time-out loses the connection.
class BridgeReplyQueue {
public:
    // Requests still being worked on, and replies not yet written, before the reading waits.
    static constexpr std::size_t maxAwaited = 16;
    static constexpr std::size_t maxQueued = 64;

    // Takes the connected socket, which it closes.
    explicit BridgeReplyQueue(int fd);
    BridgeReplyQueue(const BridgeReplyQueue&) = delete;
    BridgeReplyQueue& operator=(const BridgeReplyQueue&) = delete;

    // The writing thread's body: returns once the socket is closed.
    void run();

    // A reply to a request: serialised, cut into chunk messages when long, framed and written on
    // the writing thread. Dropped once the close is queued.
    void reply(std::string id, nlohmann::json fields);
    // A reply already serialised (a refusal that names no request).
    void replyPayload(std::string payload);
    // Queues the close behind every reply queued before it.
    void close();
    // Ends the connection now: the socket is shut down (the peer sees the end, the reading sees
    // end of file) and nothing more is written.
    void abort();

    // A request whose reply will come later, and its end (answered or not).
    void expectReply();
    void settleReply();
    // Waits until the connection has room for one more request; false once it is broken.
    bool waitForRoom();

private:
    struct Job {
        std::string id;
        std::optional<nlohmann::json> fields;
        std::string payload;
    };
    void write(const Job& job);
    // False when the peer took nothing for the whole send time-out.
    bool sendFrame(const std::string& frame);

    const int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::size_t awaited_ = 0;
    bool closing_ = false;
    bool closed_ = false;
    bool broken_ = false;
};

}
