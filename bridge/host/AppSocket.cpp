/*
 * Reaches the application over its Unix socket and starts it when asked. connect makes a single
 * attempt and hands an open descriptor to the caller, who must close it; waitFor repeats that
 * attempt. startDetached reports no result, so a failed start shows only in that no connection
 * comes about.
 */
#include "bridge/host/AppSocket.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morvel {

std::optional<int> AppSocket::connect(const std::string& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating zero, which the zeroed struct supplies: with the 108 bytes
    // of Linux, 107 characters fit and 108 are refused.
    if (socketPath.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Page text and pictures go only to a server of our own user.
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

void AppSocket::startDetached(const std::string& program)
{
    const pid_t child = ::fork();
    if (child < 0)
        return;
    if (child == 0) {
        // The middle child starts a new session and leaves at once, so the application is
        // nobody's zombie and outside the browser's process group.
        ::setsid();
        // A failed fork returns -1 and also ends the middle child here.
        if (::fork() != 0)
            ::_exit(0);
        // The spare descriptor needs no close of its own: close_range below takes everything from
        // 3 up.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::close_range(3, ~0U, 0);
        ::signal(SIGPIPE, SIG_DFL);
        // A blocked signal mask would survive execv, so it is emptied first.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // From here a relative `program` would be looked up from the root, so it has to be an
        // absolute path.
        if (::chdir("/") != 0)
            ::_exit(127);
        char* const argv[] = {const_cast<char*>("morvel"), nullptr};
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    // Waits for the middle child only, which exits right after its fork.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

std::optional<int> AppSocket::waitFor(const std::string& socketPath, std::chrono::milliseconds wait,
                                      std::chrono::milliseconds pause)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Pauses before each attempt, the first included, so a `wait` of zero tries nothing. 5000 ms
    // with pauses of 250 ms allows about 20 attempts.
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        if (auto fd = connect(socketPath))
            return fd;
    }
    return std::nullopt;
}

}
