/*
 * Serves the listening socket and its connections on one thread, around an epoll set. Each turn
 * waits for events or the next deadline, handles what is ready, runs the tasks other threads
 * posted, and then moves every connection on. Other threads come in through post and wake, and the
 * mutex guards just the task queue and the stop flag. The connection list and the listener need no
 * lock: they belong to the loop thread, and to the destructor once that thread has been joined.
 */
#include "app/bridge/BridgeLoop.h"

#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeHub.h"
#include "platform/time/Clock.h"

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cmath>
#include <future>
#include <sys/epoll.h>
#include <tuple>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace morvel {

BridgeLoop::BridgeLoop(std::shared_ptr<BridgeHub> hub, std::function<void(double at)> armWake)
    : hub_(std::move(hub))
    , armWake_(std::move(armWake))
    , epollFD_(::epoll_create1(EPOLL_CLOEXEC))
    , wakeFD_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , buffer_(std::make_unique<char[]>(BridgeConnection::readSize))
{
    if (epollFD_ >= 0 && wakeFD_ >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wakeFD_;
        ::epoll_ctl(epollFD_, EPOLL_CTL_ADD, wakeFD_, &event);
    }
}

BridgeLoop::~BridgeLoop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Gets the thread out of a wait that may have no time-out, so that the join can return.
    wake();
    if (thread_.joinable())
        thread_.join();
    while (!served_.empty())
        drop(served_.size() - 1);
    if (listenFD_ >= 0)
        ::close(listenFD_);
    for (const int fd : {epollFD_, wakeFD_})
        if (fd >= 0)
            ::close(fd);
}

// Returns 0 or an errno value. The first successful call starts the thread; on failure the
// descriptor stays with the caller, afterwards the loop closes it.
int BridgeLoop::listen(int fd)
{
    if (epollFD_ < 0 || wakeFD_ < 0)
        return EMFILE;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& error) {
            return error.code().value();
        }
    }
    post([this, fd] {
        listenFD_ = fd;
        acceptPausedUntil_.reset();
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(epollFD_, EPOLL_CTL_ADD, fd, &event);
    });
    return 0;
}

// Returns once the loop has closed the listener. Must not be called on the loop thread, which
// would then wait for a task only it can run.
void BridgeLoop::unlisten()
{
    if (!thread_.joinable())
        return;
    std::promise<void> closed;
    post([this, &closed] {
        if (listenFD_ >= 0) {
            ::epoll_ctl(epollFD_, EPOLL_CTL_DEL, listenFD_, nullptr);
            ::close(listenFD_);
            listenFD_ = -1;
        }
        closed.set_value();
    });
    closed.get_future().wait();
}

void BridgeLoop::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        tasks_.push_back(std::move(task));
    }
    wake();
}

// The eventfd adds up what is written, so several wakes before the loop reads it cost one turn.
void BridgeLoop::wake()
{
    const std::uint64_t one = 1;
    while (::write(wakeFD_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void BridgeLoop::run()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        turn();
    }
}

void BridgeLoop::turn()
{
    epoll_event events[64];
    const int count = ::epoll_wait(epollFD_, events, 64, timeoutMs(hub_->clock.now()));
    const double now = hub_->clock.now();
    for (int i = 0; i < count; ++i) {
        const int fd = events[i].data.fd;
        if (fd == wakeFD_) {
            // Reading resets the counter, or epoll would report it on every turn. It happens
            // before the tasks are taken below, so a task posted after that leaves a fresh wake
            // behind and is not missed.
            std::uint64_t wakes;
            while (::read(wakeFD_, &wakes, sizeof wakes) < 0 && errno == EINTR) {
            }
        } else if (fd == listenFD_) {
            accept(now);
        } else {
            for (Served& served : served_) {
                if (served.connection->fd() != fd)
                    continue;
                // A failed socket is written to as well, which ends it.
                if (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))
                    served.connection->writable();
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                    served.connection->readable(now, buffer_.get());
                break;
            }
        }
    }
    // Swapped out so that the tasks run without the lock and may post more, which run on the next
    // turn.
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks)
        task();
    moveOn(now);
}

void BridgeLoop::accept(double now)
{
    const uid_t ourUser = ::getuid();
    for (;;) {
        const int fd = ::accept4(listenFD_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: the peer waits in the backlog rather than this
                // thread spinning on it.
                acceptPausedUntil_ = now + acceptPause;
                setAccepting(false);
            }
            // Also the normal way out: the listener has no more peers waiting.
            return;
        }
        // Only a peer of our own user; another is closed without a byte.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ourUser) {
            ::close(fd);
            continue;
        }
        // The process id is the peer's number, so the budget adds up all connections of one
        // process.
        admit(fd, peer.pid, now);
    }
}

void BridgeLoop::admit(int fd, std::int64_t peer, double now)
{
    // Built in the order of served_, because the decision names the connection to close by its
    // index.
    std::vector<BridgeAdmission::Open> open;
    open.reserve(served_.size());
    for (const Served& served : served_) {
        const BridgeConnection& connection = *served.connection;
        open.push_back({connection.peer(), connection.idleSince(), connection.unreadSince(), connection.openedAt()});
    }
    const auto decision = BridgeAdmission::decide(open, peer, limits);
    if (decision.closing)
        drop(*decision.closing);
    if (!decision.admitted) {
        ::close(fd);
        return;
    }
    // Watched for nothing yet; moveOn adds it to the poll set later in the same turn.
    served_.push_back({std::make_shared<BridgeConnection>(fd, peer, hub_, now), 0});
}

void BridgeLoop::grantShares()
{
    // Frames waiting for a share of the budget, the peer holding least first, then the longest waiting.
    std::vector<std::tuple<std::size_t, double, BridgeConnection*>> waiting;
    for (const Served& served : served_)
        if (const auto since = served.connection->needsShareSince())
            waiting.emplace_back(hub_->budget.usedBy(served.connection->peer()), *since, served.connection.get());
    std::sort(waiting.begin(), waiting.end());
    // Stops at the first refusal, so that smaller frames further back don't keep using up the room
    // a large one waits for.
    for (const auto& [held, since, connection] : waiting)
        if (!connection->takeShare())
            return;
}

void BridgeLoop::moveOn(double now)
{
    // Before the steps, so that a connection just granted its share is watched for reading again
    // this turn.
    grantShares();
    bool ended = false;
    for (std::size_t i = 0; i < served_.size();) {
        Served& served = served_[i];
        served.connection->step(now);
        if (served.connection->ended()) {
            // The next connection moves into this index, so i stays.
            drop(i);
            ended = true;
            continue;
        }
        watch(served);
        ++i;
    }
    // An ended connection has freed a descriptor, so accepting resumes without waiting out the
    // pause.
    if (acceptPausedUntil_ && (ended || now >= *acceptPausedUntil_)) {
        acceptPausedUntil_.reset();
        setAccepting(true);
    }
}

void BridgeLoop::watch(Served& served)
{
    const BridgeConnection& connection = *served.connection;
    const std::uint32_t events = (connection.wantsToRead() ? std::uint32_t(EPOLLIN) : 0)
                                 | (connection.wantsToWrite() ? std::uint32_t(EPOLLOUT) : 0);
    if (events == served.events)
        return;
    // A connection watched for nothing is out of the poll set, which would report its hang-up
    // on every turn.
    epoll_event event{};
    event.events = events;
    event.data.fd = connection.fd();
    // From nothing to reading is an ADD, from reading to reading and writing a MOD, from reading
    // to nothing a DEL.
    const int operation = events == 0 ? EPOLL_CTL_DEL : served.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    ::epoll_ctl(epollFD_, operation, connection.fd(), &event);
    served.events = events;
}

void BridgeLoop::drop(std::size_t index)
{
    Served& served = served_[index];
    if (served.events != 0)
        ::epoll_ctl(epollFD_, EPOLL_CTL_DEL, served.connection->fd(), nullptr);
    // Closed explicitly, since a worker or a pending reply may still own the connection and put
    // off its destructor.
    served.connection->close();
    served_.erase(served_.begin() + std::ptrdiff_t(index));
}

void BridgeLoop::setAccepting(bool on)
{
    if (listenFD_ < 0)
        return;
    epoll_event event{};
    // With no events asked for, the listener stays registered but waiting peers no longer wake the
    // loop.
    event.events = on ? std::uint32_t(EPOLLIN) : 0;
    event.data.fd = listenFD_;
    ::epoll_ctl(epollFD_, EPOLL_CTL_MOD, listenFD_, &event);
}

int BridgeLoop::timeoutMs(double now)
{
    std::optional<double> next = acceptPausedUntil_;
    for (const Served& served : served_)
        if (const auto deadline = served.connection->nextDeadline(); deadline && (!next || *deadline < *next))
            next = deadline;
    // No deadline at all: epoll waits until a descriptor or a wake ends it.
    if (!next)
        return -1;
    // Armed again only for an earlier time or once the armed one has passed. Armed for 50 with 60
    // next, nothing is done until 50 is reached; then 60 is armed.
    if (!armedAt_ || *next < *armedAt_ || *armedAt_ <= now) {
        armedAt_ = next;
        armWake_(*next);
    }
    // Rounded up: 0.4 ms left gives 1, where 0 would have the loop spin until the deadline.
    const double milliseconds = std::ceil((*next - now) * 1000);
    return milliseconds <= 0 ? 0 : milliseconds >= INT_MAX ? INT_MAX : int(milliseconds);
}

}
