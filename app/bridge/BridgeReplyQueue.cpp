#include "app/bridge/BridgeReplyQueue.h"

#include "core/bridge/BridgeProtocol.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace morvel {

namespace {

std::array<unsigned char, 16> digest(const std::string& id)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(id.data(), qsizetype(id.size())), QCryptographicHash::Sha256);
    std::array<unsigned char, 16> key{};
    std::memcpy(key.data(), hash.constData(), key.size());
    return key;
}

nlohmann::json failed() { return {{"error", std::string(toString(BridgeErrorCode::failed))}}; }

}

BridgeReplyQueue::BridgeReplyQueue(std::function<void()> changed) : changed_(std::move(changed)) {}

void BridgeReplyQueue::answer(const std::string& id, nlohmann::json fields)
{
    bool queued;
    {
        std::lock_guard lock(mutex_);
        queued = queueAnswer(id, std::move(fields));
    }
    if (queued)
        changed_();
}

bool BridgeReplyQueue::queueAnswer(const std::string& id, nlohmann::json fields)
{
    if (closed_ || !answered_.insert(digest(id)).second)
        return false;
    jobs_.push_back({id, std::move(fields), {}});
    return true;
}

void BridgeReplyQueue::answerUnnamed(std::string payload)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        jobs_.push_back({{}, std::nullopt, std::move(payload)});
    }
    changed_();
}

BridgeReplyQueue::Ticket BridgeReplyQueue::expect(const std::string& id, double deadline)
{
    Ticket ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        awaited_.emplace(ticket, Awaited{id, deadline});
    }
    changed_();
    return ticket;
}

void BridgeReplyQueue::settle(Ticket ticket)
{
    {
        std::lock_guard lock(mutex_);
        if (awaited_.erase(ticket) == 0)
            return;
    }
    changed_();
}

void BridgeReplyQueue::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
}

void BridgeReplyQueue::expire(double now)
{
    std::lock_guard lock(mutex_);
    for (auto& [ticket, awaited] : awaited_) {
        if (!awaited.deadline || *awaited.deadline > now)
            continue;
        // Answered; it still counts against the budget until its work ends.
        awaited.deadline.reset();
        queueAnswer(awaited.id, failed());
    }
}

std::optional<double> BridgeReplyQueue::nextDeadline() const
{
    std::lock_guard lock(mutex_);
    std::optional<double> next;
    for (const auto& [ticket, awaited] : awaited_)
        if (awaited.deadline && (!next || *awaited.deadline < *next))
            next = awaited.deadline;
    return next;
}

bool BridgeReplyQueue::hasRoom() const
{
    std::lock_guard lock(mutex_);
    return awaited_.size() < maxAwaited && jobs_.size() < maxQueued;
}

bool BridgeReplyQueue::busy() const
{
    {
        std::lock_guard lock(mutex_);
        if (!awaited_.empty())
            return true;
    }
    return hasOutput();
}

bool BridgeReplyQueue::hasOutput() const
{
    if (sent_ < frame_.size() || !messages_.empty())
        return true;
    std::lock_guard lock(mutex_);
    return !jobs_.empty();
}

bool BridgeReplyQueue::nextFrame()
{
    if (messages_.empty()) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty())
                return false;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Serialised here, on the loop, whoever answered: a reply can be tens of megabytes.
        const std::string payload = job.fields ? BridgeProtocol::reply(job.id, *job.fields) : job.payload;
        for (std::string& message : BridgeProtocol::messages(payload, job.id, BridgeProtocol::maxReplyBytes))
            messages_.push_back(std::move(message));
    }
    frame_ = BridgeProtocol::frame(messages_.front());
    messages_.pop_front();
    sent_ = 0;
    return true;
}

BridgeReplyQueue::Progress BridgeReplyQueue::write(int fd)
{
    for (;;) {
        if (sent_ == frame_.size()) {
            std::string().swap(frame_);
            sent_ = 0;
            if (!nextFrame())
                return Progress::written;
        }
        // MSG_NOSIGNAL: a peer that has gone gives EPIPE, never SIGPIPE.
        const ssize_t n = ::send(fd, frame_.data() + sent_, frame_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            sent_ += std::size_t(n);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Progress::blocked;
        else if (errno != EINTR)
            return Progress::failed;
    }
}

}
