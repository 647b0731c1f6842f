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

// The answers of one bridge connection: which ids its requests used (each id serves one request),
// which requests were answered (each at most once), which are still waiting for their work or being
// worked on and until when, and the replies not yet written. Answers come from any thread; the
// connection's loop writes them without waiting, in the order they were queued. Once closed it
// takes nothing more, so nothing is ever queued behind the end of a connection.
//
// A request whose work has not begun when its time is up is given up: answered "failed", and its
// work never begins. One whose work has begun is answered by that work, however long it takes, so
// the answer says what happened. Closing gives up every request whose work has not begun.
//
// It also keeps the connection's budget: a peer with too many requests being worked on, or too
// many replies it has not taken, gets no more requests handled until there is room again.
class BridgeReplyQueue {
public:
    using Ticket = std::uint64_t;

    static constexpr std::size_t maxAwaited = 16;
    static constexpr std::size_t maxQueued = 64;

    // `changed` is called, on the thread that made the change and outside the queue's lock, when
    // something its loop waits for has happened: a reply queued, a request settled; `givenUp`, so,
    // when requests were given up (their queued work may go).
    BridgeReplyQueue(std::function<void()> changed, std::function<void()> givenUp);
    BridgeReplyQueue(const BridgeReplyQueue&) = delete;
    BridgeReplyQueue& operator=(const BridgeReplyQueue&) = delete;

    // Any thread. False when a request of the connection used the id before.
    bool claim(const std::string& id);
    // A reply to a request, unless the request was answered before.
    void answer(const std::string& id, nlohmann::json fields);
    // A reply already serialised (a refusal that names no request): always queued.
    void answerUnnamed(std::string payload);
    // A request whose answer comes later: answered "failed" when still unanswered at `deadline`.
    Ticket expect(const std::string& id, double deadline);
    // Whether the request's work may begin: false once it has been given up. From a true answer on,
    // the work answers it.
    bool begin(Ticket ticket);
    // Whether it has not been given up.
    bool awaits(Ticket ticket) const;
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
    // About how many bytes the replies queued and not yet being written hold.
    std::size_t queuedBytes() const;

    enum class Progress { written, blocked, failed };
    // Writes what the socket takes without waiting: everything (written), until it takes no more
    // (blocked), or until it fails (the peer has gone).
    Progress write(int fd);

private:
    struct Job {
        std::string id;
        std::optional<nlohmann::json> fields;
        std::string payload;
        std::size_t bytes = 0;
    };
    struct Awaited {
        std::string id;
        // None once its work has begun past it.
        std::optional<double> deadline;
        bool begun = false;
    };
    // With the lock held; false when the answer is dropped.
    bool queueAnswer(const std::string& id, nlohmann::json fields);
    // The next frame to write, serialised from the queue; false when there is none.
    bool nextFrame();

    const std::function<void()> changed_;
    const std::function<void()> givenUp_;
    mutable std::mutex mutex_;
    // Digests of the ids used and answered: an id can be as long as a frame allows.
    std::set<std::array<unsigned char, 16>> claimed_;
    std::set<std::array<unsigned char, 16>> answered_;
    std::map<Ticket, Awaited> awaited_;
    std::deque<Job> jobs_;
    std::size_t queuedBytes_ = 0;
    Ticket nextTicket_ = 1;
    bool closed_ = false;

    // The loop's alone: the messages of the reply being written, and the frame going out.
    std::deque<std::string> messages_;
    std::string frame_;
    std::size_t sent_ = 0;
};

}
