#include "app/bridge/BridgeReplyQueue.h"

#include "core/bridge/BridgeProtocol.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace morvel {

BridgeReplyQueue::BridgeReplyQueue(int fd) : fd_(fd)
{
    // A peer that takes no byte of a reply for as long as a request may take is gone.
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(BridgeProtocol::requestTimeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void BridgeReplyQueue::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
            if (jobs_.empty()) {
                ::close(fd_);
                closed_ = true;
                changed_.notify_all();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            if (broken_)
                continue;
        }
        write(job);
        changed_.notify_all();
    }
}

void BridgeReplyQueue::reply(std::string id, nlohmann::json fields)
{
    std::lock_guard lock(mutex_);
    if (closing_)
        return;
    jobs_.push_back({std::move(id), std::move(fields), {}});
    changed_.notify_all();
}

void BridgeReplyQueue::replyPayload(std::string payload)
{
    std::lock_guard lock(mutex_);
    if (closing_)
        return;
    jobs_.push_back({{}, std::nullopt, std::move(payload)});
    changed_.notify_all();
}

void BridgeReplyQueue::close()
{
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
}

void BridgeReplyQueue::abort()
{
    std::lock_guard lock(mutex_);
    broken_ = true;
    if (!closed_)
        ::shutdown(fd_, SHUT_RDWR);
    changed_.notify_all();
}

void BridgeReplyQueue::expectReply()
{
    std::lock_guard lock(mutex_);
    ++awaited_;
}

void BridgeReplyQueue::settleReply()
{
    std::lock_guard lock(mutex_);
    if (awaited_ > 0)
        --awaited_;
    changed_.notify_all();
}

bool BridgeReplyQueue::waitForRoom()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return broken_ || (awaited_ < maxAwaited && jobs_.size() < maxQueued); });
    return !broken_;
}

void BridgeReplyQueue::write(const Job& job)
{
    const std::string payload = job.fields ? BridgeProtocol::reply(job.id, *job.fields) : job.payload;
    for (const std::string& message : BridgeProtocol::messages(payload, job.id, BridgeProtocol::maxReplyBytes)) {
        if (!sendFrame(BridgeProtocol::frame(message))) {
            abort();
            return;
        }
    }
}

bool BridgeReplyQueue::sendFrame(const std::string& frame)
{
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL: a peer that has gone gives EPIPE, never SIGPIPE.
        const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += std::size_t(n);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return false;
        } else if (errno != EINTR) {
            // The rest of this frame is abandoned; the next one is still tried.
            return true;
        }
    }
    return true;
}

}
