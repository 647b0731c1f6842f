#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace morvel {

// The memory that the bridge's work in flight may hold, all connections together: a large frame
// being read and parsed, a request's content waiting for the main thread or for its picture job,
// the picture a job works on. A large frame is read only once its share is granted, so a burst
// waits in the peers' sockets instead of in memory; a small one always goes. Any thread.
class BridgeBudget {
public:
    // Tuning: what all may hold; frames up to `freeBytes` need no share.
    static constexpr std::size_t defaultLimit = std::size_t{256} << 20;
    static constexpr std::size_t freeBytes = std::size_t{64} << 10;

    // A share, given back when it goes.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        std::size_t bytes() const { return bytes_; }
        // To what is still held now (more is taken whatever the budget: it was admitted).
        void resize(std::size_t bytes);

    private:
        friend class BridgeBudget;
        struct State;
        Hold(std::shared_ptr<State> state, std::int64_t peer, std::size_t bytes);
        void release();

        std::shared_ptr<State> state_;
        std::int64_t peer_ = 0;
        std::size_t bytes_ = 0;
    };

    BridgeBudget();
    // Called, outside the budget's lock, when a share shrinks or goes (on the thread of that change).
    void onReleased(std::function<void()> released);

    // A share for the peer when it fits, or when nothing at all is held (so one request of any
    // size is always served); none otherwise.
    std::optional<Hold> tryTake(std::int64_t peer, std::size_t bytes);
    // A share whatever the budget, for what has already been admitted.
    Hold take(std::int64_t peer, std::size_t bytes);
    // For tests.
    void setLimit(std::size_t bytes);
    std::size_t used() const;
    std::size_t usedBy(std::int64_t peer) const;

private:
    std::shared_ptr<Hold::State> state_;
};

}
