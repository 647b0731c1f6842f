/*
 * Holds one connection's replies between the threads that produce them and the loop that sends
 * them. Answers enter as jobs under the mutex, and write() takes them out through nextFrame(),
 * which cuts a reply into messages and wraps them as frames one by one. The messages, the frame
 * and its offset are used without the lock, so write(), busy() and hasOutput() belong to the
 * loop's thread. Callbacks run only after the lock is released, so they may call back into the
 * queue.
 */
#include "app/bridge/BridgeReplyQueue.h"

#include "core/bridge/BridgeProtocol.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace morvel {

namespace {

// The first 16 bytes of the id's SHA-256, so an entry in the sets has the same size however long
// the id is.
std::array<unsigned char, 16> digest(const std::string& id)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(id.data(), qsizetype(id.size())), QCryptographicHash::Sha256);
    std::array<unsigned char, 16> key{};
    std::memcpy(key.data(), hash.constData(), key.size());
    return key;
}

nlohmann::json failed() { return {{"error", std::string(toString(BridgeErrorCode::failed))}}; }

// What a reply holds: its texts, a picture's base64 above all.
std::size_t estimatedBytes(const nlohmann::json& fields)
{
    // A flat 64 for the reply and 16 for a value that is not a string: {"ok": true} counts 64 + 2
    // + 16 = 82.
    std::size_t bytes = 64;
    for (const auto& [key, value] : fields.items())
        bytes += key.size() + (value.is_string() ? value.get_ref<const std::string&>().size() : 16);
    return bytes;
}

}

BridgeReplyQueue::BridgeReplyQueue(std::function<void()> changed, std::function<void()> givenUp)
    : changed_(std::move(changed))
    , givenUp_(std::move(givenUp))
{
}

bool BridgeReplyQueue::claim(const std::string& id)
{
    std::lock_guard lock(mutex_);
    // Test and record are one insert under the lock, so of two threads claiming the same id only
    // one gets true.
    return claimed_.insert(digest(id)).second;
}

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
    // The first answer wins: once expire() has answered "failed", a late answer with that id is
    // dropped here.
    if (closed_ || !answered_.insert(digest(id)).second)
        return false;
    // Measured before the move empties the fields, and kept in the job so that nextFrame()
    // subtracts exactly what was added.
    const std::size_t bytes = estimatedBytes(fields);
    queuedBytes_ += bytes;
    jobs_.push_back({id, std::move(fields), {}, bytes});
    return true;
}

void BridgeReplyQueue::answerUnnamed(std::string payload)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        const std::size_t bytes = payload.size();
        queuedBytes_ += bytes;
        // Without fields, nextFrame() takes the payload as it stands.
        jobs_.push_back({{}, std::nullopt, std::move(payload), bytes});
    }
    changed_();
}

BridgeReplyQueue::Ticket BridgeReplyQueue::expect(const std::string& id, double deadline)
{
    Ticket ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        awaited_.emplace(ticket, Awaited{id, deadline, false});
    }
    // The new deadline may be nearer than the one the loop is sleeping towards.
    changed_();
    return ticket;
}

bool BridgeReplyQueue::begin(Ticket ticket)
{
    std::lock_guard lock(mutex_);
    const auto found = awaited_.find(ticket);
    if (found == awaited_.end())
        return false;
    // Set under the lock that expire() and close() take, so a request either begins or is given
    // up, never both.
    found->second.begun = true;
    return true;
}

bool BridgeReplyQueue::awaits(Ticket ticket) const
{
    std::lock_guard lock(mutex_);
    return awaited_.contains(ticket);
}

void BridgeReplyQueue::settle(Ticket ticket)
{
    {
        std::lock_guard lock(mutex_);
        // A request given up has already left the map, so settling it changes nothing and wakes
        // nobody.
        if (awaited_.erase(ticket) == 0)
            return;
    }
    changed_();
}

void BridgeReplyQueue::close()
{
    bool gaveUp = false;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Requests already begun stay until they settle and keep busy() true, though their answers
        // are now dropped.
        gaveUp = std::erase_if(awaited_, [](const auto& entry) { return !entry.second.begun; }) > 0;
    }
    if (gaveUp && givenUp_)
        givenUp_();
}

void BridgeReplyQueue::expire(double now)
{
    bool gaveUp = false;
    {
        std::lock_guard lock(mutex_);
        for (auto it = awaited_.begin(); it != awaited_.end();) {
            Awaited& awaited = it->second;
            // A deadline equal to `now` is up: 5.0 expires at 5.0.
            if (!awaited.deadline || *awaited.deadline > now) {
                ++it;
            } else if (awaited.begun) {
                // Left in place, the past deadline would remain the earliest one nextDeadline()
                // reports.
                awaited.deadline.reset();  // its work answers
                ++it;
            } else {
                // Not answer(), which would lock the mutex again; and before the erase, which
                // destroys the id it reads.
                queueAnswer(awaited.id, failed());
                it = awaited_.erase(it);
                gaveUp = true;
            }
        }
    }
    if (gaveUp && givenUp_)
        givenUp_();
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
    // The reply being written has left jobs_ and no longer counts; a 16th awaited request or a
    // 64th queued reply closes the room.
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

std::size_t BridgeReplyQueue::queuedBytes() const
{
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

bool BridgeReplyQueue::nextFrame()
{
    // The next job is taken only when the last reply's messages have all been framed, so replies
    // never interleave.
    if (messages_.empty()) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty())
                return false;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            queuedBytes_ -= job.bytes;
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
            // Swapped with an empty string to give the memory back; clear() could keep a large
            // frame's buffer.
            std::string().swap(frame_);
            sent_ = 0;
            if (!nextFrame())
                return Progress::written;
        }
        // MSG_NOSIGNAL: a peer that has gone gives EPIPE, never SIGPIPE.
        const ssize_t n = ::send(fd, frame_.data() + sent_, frame_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket may take part of a frame: of 100 bytes it takes 60, sent_ becomes 60 and the
        // next send offers the other 40. A blocked return keeps sent_, so a later call resumes
        // there. EINTR simply tries again.
        if (n >= 0)
            sent_ += std::size_t(n);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Progress::blocked;
        else if (errno != EINTR)
            return Progress::failed;
    }
}

}
