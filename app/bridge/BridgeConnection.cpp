#include "app/bridge/BridgeConnection.h"

#include "app/bridge/BridgeHub.h"
#include "app/bridge/BridgeServer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace morvel {

bool BridgeReply::begin() const { return connection->beginWork(ticket); }

bool BridgeReply::wanted() const { return connection->awaits(ticket); }

void BridgeReply::finish(nlohmann::json answer) const
{
    connection->answer(id, std::move(answer));
    connection->settleAnswer(ticket);
}

BridgeConnection::BridgeConnection(int fd, std::int64_t peer, std::shared_ptr<BridgeHub> hub, double now)
    : fd_(fd)
    , peer_(peer)
    , hub_(std::move(hub))
    , replies_(
          [hub = std::weak_ptr<BridgeHub>(hub_)] {
              if (const auto live = hub.lock())
                  live->wakeLoop();
          },
          [hub = std::weak_ptr<BridgeHub>(hub_)] {
              // The work queued for what was given up goes, with what it holds.
              if (const auto live = hub.lock())
                  live->toMain([](BridgeServer& server) { server.requests().dropGivenUp(); });
          })
    , lastActivity_(now)
    , lastTaken_(now)
    , openedAt_(now)
{
}

BridgeConnection::~BridgeConnection() { close(); }

void BridgeConnection::close()
{
    replies_.close();
    ended_ = true;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool BridgeConnection::wantsToRead() const
{
    return !ended_ && !readingEnded_ && frames_.empty() && !handling_ && !needsShareSince_;
}

std::optional<std::size_t> BridgeConnection::incomingLength() const
{
    const std::string_view buffered = reader_.buffered();
    if (buffered.size() < 4)
        return std::nullopt;
    std::size_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(buffered[std::size_t(i)]);
    return length;
}

bool BridgeConnection::mayRead(double now)
{
    if (share_)
        return true;
    const auto length = incomingLength();
    // Small frames need no share; one over the limit is refused when it is read.
    if (!length || *length <= BridgeBudget::freeBytes || *length > std::size_t(BridgeProtocol::maxFrameBytes))
        return true;
    if (!needsShareSince_)
        needsShareSince_ = now;
    return false;
}

bool BridgeConnection::takeShare()
{
    const auto length = incomingLength();
    if (!needsShareSince_ || !length)
        return true;
    // The frame and the request parsed from it are held at once for a while.
    auto hold = hub_->budget.tryTake(peer_, 2 * *length);
    if (!hold)
        return false;
    share_ = std::make_shared<BridgeBudget::Hold>(std::move(*hold));
    needsShareSince_.reset();
    return true;
}

bool BridgeConnection::wantsToWrite() const { return !ended_ && writeBlocked_; }

void BridgeConnection::readable(double now, char* buffer)
{
    // A few reads at a time, so that one peer that sends much does not hold up the others.
    for (int reads = 0; reads < 16 && wantsToRead() && mayRead(now); ++reads) {
        const ssize_t n = ::read(fd_, buffer, readSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            endReading();
            return;
        }
        lastActivity_ = now;
        auto result = reader_.append(std::string_view(buffer, std::size_t(n)));
        if (result.failure) {
            replies_.answerUnnamed(BridgeProtocol::error(std::nullopt, BridgeErrorCode::tooLarge));
            endReading();
            return;
        }
        // The share goes with the frame it was taken for, the first completed here.
        for (auto& frame : result.payloads)
            frames_.push_back({std::move(frame), std::exchange(share_, nullptr)});
    }
}

void BridgeConnection::dispatch()
{
    if (handling_ || frames_.empty() || !replies_.hasRoom())
        return;
    auto frame = std::make_shared<Frame>(std::move(frames_.front()));
    frames_.pop_front();
    if (++requests_ > maxRequests) {
        frames_.clear();
        endReading();
        return;
    }
    handling_ = true;
    hub_->toFrameWorkers([self = shared_from_this(), frame] {
        self->handle(std::move(*frame));
        self->hub_->toLoop([self] { self->handled(); });
    });
}

void BridgeConnection::step(double now)
{
    if (ended_)
        return;
    replies_.expire(now);
    dispatch();
    if (!writeBlocked_ && replies_.hasOutput()) {
        lastTaken_ = lastActivity_ = now;
        switch (replies_.write(fd_)) {
        case BridgeReplyQueue::Progress::written:
            break;
        case BridgeReplyQueue::Progress::blocked:
            writeBlocked_ = true;
            break;
        case BridgeReplyQueue::Progress::failed:
            ended_ = true;
            return;
        }
    }
    if (readingEnded_ && frames_.empty() && !handling_) {
        // What is queued goes out; answers that come later are dropped.
        replies_.close();
        if (!replies_.hasOutput()) {
            ended_ = true;
            return;
        }
    }
    if (const auto deadline = ownDeadline(); deadline && *deadline <= now)
        ended_ = true;
    // A peer that lets its replies pile up unread costs memory: it goes.
    if (writeBlocked_ && replies_.queuedBytes() > maxUnreadBytes)
        ended_ = true;
}

std::optional<double> BridgeConnection::idleSince() const
{
    if (handling_ || !frames_.empty() || needsShareSince_ || replies_.busy())
        return std::nullopt;
    return lastActivity_;
}

std::optional<double> BridgeConnection::unreadSince() const
{
    return writeBlocked_ ? std::optional(lastTaken_) : std::nullopt;
}

std::optional<double> BridgeConnection::ownDeadline() const
{
    // A peer that takes none of its replies for a while, or stops in the middle of a frame for as
    // long as a request may take, is gone; one with nothing going on is let go after a while.
    if (writeBlocked_)
        return lastTaken_ + unreadTimeout;
    if (needsShareSince_)
        return std::nullopt;
    if (const auto idle = idleSince())
        return *idle + (midFrame() ? BridgeProtocol::requestTimeout : idleTimeout);
    return std::nullopt;
}

std::optional<double> BridgeConnection::nextDeadline() const
{
    const auto own = ownDeadline();
    const auto watchdog = replies_.nextDeadline();
    if (own && watchdog)
        return std::min(*own, *watchdog);
    return own ? own : watchdog;
}

}
