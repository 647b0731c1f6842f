#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace morvel {

// The answers of one bridge connection: which requests were answered (each at most once), which
// are still being worked on and until when, and the replies not yet written. Answers come from
// any thread; the connection's loop writes them without waiting, in the order they were queued.
// Once closed it takes nothing more, so nothing is ever queued behind the end of a connection.
//
// It also keeps the connection's budget: a peer with too many requests being worked on, or too
// many replies it has not taken, gets no more requests handled until there is room again.
class BridgeReplyQueue {
public:
    using Ticket = std::uint64_t;

    static constexpr std::size_t maxAwaited = 16;
    static constexpr std::size_t maxQueued = 64;

    // `changed` is called, on the thread that made the change and outside the queue's lock, when
    // something its loop waits for has happened: a reply queued, a request settled.
    explicit BridgeReplyQueue(std::function<void()> changed);
    BridgeReplyQueue(const BridgeReplyQueue&) = delete;
    BridgeReplyQueue& operator=(const BridgeReplyQueue&) = delete;

    // Any thread. A reply to a request, unless the request was answered before.
    void answer(const std::string& id, nlohmann::json fields);
    // A reply already serialised (a refusal that names no request): always queued.
    void answerUnnamed(std::string payload);
    // A request whose answer comes later: answered "failed" when still unanswered at `deadline`.
    Ticket expect(const std::string& id, double deadline);
    // Its end, answered or not.
    void settle(Ticket ticket);
    // Takes nothing more; what is queued is still written.
    void close();

    // The loop's side.
    // Answers "failed" to the requests whose time is up.
    void expire(double now);
    std::optional<double> nextDeadline() const;
    // Room for one more request to be handled.
    bool hasRoom() const;
    // Requests being worked on, or replies not yet written.
    bool busy() const;
    bool hasOutput() const;

    enum class Progress { written, blocked, failed };
    // Writes what the socket takes without waiting: everything (written), until it takes no more
    // (blocked), or until it fails (the peer has gone).
    Progress write(int fd);

private:
    struct Job {
        std::string id;
        std::optional<nlohmann::json> fields;
        std::string payload;
    };
    struct Awaited {
        std::string id;
        // None once the watchdog has answered.
        std::optional<double> deadline;
    };
    // With the lock held; false when the answer is dropped.
    bool queueAnswer(const std::string& id, nlohmann::json fields);
    // The next frame to write, serialised from the queue; false when there is none.
    bool nextFrame();

    const std::function<void()> changed_;
    mutable std::mutex mutex_;
    // Digests of the answered ids: an id can be as long as a frame allows.
    std::set<std::array<unsigned char, 16>> answered_;
    std::map<Ticket, Awaited> awaited_;
    std::deque<Job> jobs_;
    Ticket nextTicket_ = 1;
    bool closed_ = false;

    // The loop's alone: the messages of the reply being written, and the frame going out.
    std::deque<std::string> messages_;
    std::string frame_;
    std::size_t sent_ = 0;
};

}
