#include "app/bridge/BridgeServer.h"

#include "app/bridge/BridgeConnection.h"
#include "app/bridge/BridgeHub.h"
#include "app/store/ClipboardStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace morvel {

BridgeServer::BridgeServer(BridgeServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , hub_(std::make_shared<BridgeHub>(*this, services_.version.toStdString()))
    , requests_(services_, hub_)
{
    // Preparing a picture holds it decoded: two at a time are plenty.
    pictureWorkers_.setMaxThreadCount(2);
}

BridgeServer::~BridgeServer()
{
    stop();
    hub_->detach(std::chrono::seconds(2));
    pictureWorkers_.clear();
    pictureWorkers_.waitForDone();
}

void BridgeServer::start()
{
    if (isListening() || !services_.socketPath)
        return;
    const std::string& path = *services_.socketPath;
    if (path.size() > maxSocketPathBytes)
        return;
    QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).path());
    // A socket file left by an earlier run.
    ::unlink(path.c_str());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());

    // Born private: the file-creation mask holds for the whole process, but only for this call.
    const mode_t mask = ::umask(077);
    int failed = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::umask(mask);
    if (!failed && ::chmod(path.c_str(), 0600) != 0)
        failed = errno;
    if (!failed && ::listen(fd, backlog) != 0)
        failed = errno;
    const int wake = failed ? -1 : ::eventfd(0, EFD_CLOEXEC);
    if (!failed && wake < 0)
        failed = errno;
    if (!failed) {
        try {
            acceptThread_ = std::thread([this, fd, wake] { acceptLoop(fd, wake); });
        } catch (const std::system_error& error) {
            failed = error.code().value();
            ::close(wake);
        }
    }
    if (failed) {
        log([failed] { return QStringLiteral("bridge: couldn't open the socket (errno %1)").arg(failed); });
        ::close(fd);
        return;
    }
    listenFD_ = fd;
    wakeFD_ = wake;
}

void BridgeServer::stop()
{
    if (acceptThread_.joinable()) {
        const std::uint64_t one = 1;
        while (::write(wakeFD_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        acceptThread_.join();
        ::close(listenFD_);
        ::close(wakeFD_);
        listenFD_ = wakeFD_ = -1;
    }
    if (services_.socketPath)
        ::unlink(services_.socketPath->c_str());
}

void BridgeServer::acceptLoop(int listenFD, int wakeFD)
{
    const auto hub = hub_;
    const uid_t ourUser = ::getuid();
    for (;;) {
        pollfd fds[] = {{listenFD, POLLIN, 0}, {wakeFD, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: the peer waits in the backlog a moment rather than
                // this thread spinning on it (or until the server stops).
                pollfd wake{wakeFD, POLLIN, 0};
                if (::poll(&wake, 1, 100) > 0)
                    return;
            }
            continue;
        }
        // Only a peer of our own user; another is closed without a byte.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ourUser) {
            ::close(fd);
            continue;
        }
        BridgeConnection::start(fd, hub);
    }
}

void BridgeServer::log(const std::function<QString()>& message) const
{
    if (services_.captureLog)
        services_.captureLog(message);
}

}
