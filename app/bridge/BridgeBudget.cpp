/*
 * Counts bytes in one shared State, a running total and a sum per peer that change together under
 * its mutex. tryTake and take book the bytes first and then wrap them in a Hold; the Hold books
 * later changes through resize, down to zero when it is destroyed. Each Hold shares ownership of
 * the State, so a share may outlive the budget object and still be given back.
 */
#include "app/bridge/BridgeBudget.h"

#include <map>
#include <utility>

namespace morvel {

struct BridgeBudget::Hold::State {
    std::mutex mutex;
    std::function<void()> released;
    std::size_t limit = BridgeBudget::defaultLimit;
    std::size_t used = 0;
    std::map<std::int64_t, std::size_t> byPeer;

    // With the lock held.
    void add(std::int64_t peer, std::size_t bytes);
    void remove(std::int64_t peer, std::size_t bytes);
};

void BridgeBudget::Hold::State::add(std::int64_t peer, std::size_t bytes)
{
    used += bytes;
    byPeer[peer] += bytes;
}

void BridgeBudget::Hold::State::remove(std::int64_t peer, std::size_t bytes)
{
    used -= bytes;
    // Erasing the entry at zero keeps the map from collecting peers that have given everything
    // back.
    if ((byPeer[peer] -= bytes) == 0)
        byPeer.erase(peer);
}

BridgeBudget::Hold::Hold(std::shared_ptr<State> state, std::int64_t peer, std::size_t bytes)
    : state_(std::move(state))
    , peer_(peer)
    , bytes_(bytes)
{
}

BridgeBudget::Hold::Hold(Hold&& other) noexcept
    : state_(std::move(other.state_))
    , peer_(other.peer_)
    , bytes_(std::exchange(other.bytes_, 0))
{
}

BridgeBudget::Hold& BridgeBudget::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // The old share goes back first; overwriting the fields alone would leave its bytes
        // counted for good.
        release();
        state_ = std::move(other.state_);
        peer_ = other.peer_;
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

BridgeBudget::Hold::~Hold() { release(); }

void BridgeBudget::Hold::release() { resize(0); }

void BridgeBudget::Hold::resize(std::size_t bytes)
{
    if (!state_ || bytes == bytes_)
        return;
    // Copied under the lock but called after it: the mutex is not recursive, so a callback that
    // asked the budget anything would deadlock.
    std::function<void()> released;
    {
        std::lock_guard lock(state_->mutex);
        if (bytes > bytes_) {
            state_->add(peer_, bytes - bytes_);
        } else {
            state_->remove(peer_, bytes_ - bytes);
            released = state_->released;
        }
    }
    bytes_ = bytes;
    if (released)
        released();
}

BridgeBudget::BridgeBudget() : state_(std::make_shared<Hold::State>()) {}

void BridgeBudget::onReleased(std::function<void()> released)
{
    std::lock_guard lock(state_->mutex);
    state_->released = std::move(released);
}

std::optional<BridgeBudget::Hold> BridgeBudget::tryTake(std::int64_t peer, std::size_t bytes)
{
    {
        std::lock_guard lock(state_->mutex);
        // With a limit of 256 MiB and 200 held, 100 more are refused; with nothing held, even 300
        // are granted.
        if (state_->used > 0 && state_->used + bytes > state_->limit)
            return std::nullopt;
        state_->add(peer, bytes);
    }
    return Hold(state_, peer, bytes);
}

BridgeBudget::Hold BridgeBudget::take(std::int64_t peer, std::size_t bytes)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->add(peer, bytes);
    }
    return Hold(state_, peer, bytes);
}

void BridgeBudget::setLimit(std::size_t bytes)
{
    std::lock_guard lock(state_->mutex);
    // Shares already out stay as they are; a lower limit only makes tryTake refuse until enough
    // has come back.
    state_->limit = bytes;
}

std::size_t BridgeBudget::used() const
{
    std::lock_guard lock(state_->mutex);
    return state_->used;
}

std::size_t BridgeBudget::usedBy(std::int64_t peer) const
{
    std::lock_guard lock(state_->mutex);
    const auto found = state_->byPeer.find(peer);
    return found == state_->byPeer.end() ? 0 : found->second;
}

}
