/*
 * Moves bytes over raw descriptors, going on after EINTR and partial writes. The read and the
 * plain write wait as long as the descriptor makes them; the socket send instead pairs
 * non-blocking sends with a timed poll, under a deadline that each sent chunk renews.
 */
#include "bridge/host/HostIO.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morvel {

ssize_t HostIO::readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n < 0 ? -1 : n;
    }
}

bool HostIO::writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool HostIO::sendAll(int socket, std::string_view bytes, int watched, std::chrono::milliseconds stall,
                     std::chrono::milliseconds stallAfterEnd)
{
    using Clock = std::chrono::steady_clock;
    bool ended = false;
    auto deadline = Clock::now() + stall;
    while (!bytes.empty()) {
        const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
            deadline = Clock::now() + (ended ? stallAfterEnd : stall);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // Rounded up, so that 0.4 ms left still waits 1 ms instead of counting as no time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // Only a hang-up is asked of the watched stream: its pending input is not our business here.
        pollfd fds[] = {{socket, POLLOUT, 0}, {ended ? -1 : watched, POLLRDHUP, 0}};
        const int ready = ::poll(fds, 2, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && (fds[1].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))) {
            // The poll entry becomes -1 from here, which poll ignores; a stream that stays hung up
            // would otherwise end every wait at once and spin the loop.
            ended = true;
            // Only ever shortens the wait: with 20 s left and a stallAfterEnd of 1 s it becomes 1
            // s, with 0.5 s left it stays.
            deadline = std::min(deadline, Clock::now() + stallAfterEnd);
        }
    }
    return true;
}

}
