/*
 * Lets a test talk to a live bridge server in its own process over a Unix socket. The peer sends
 * framed JSON and collects replies without blocking, while the fixture keeps the main thread's
 * events running between looks at the socket, so the waiting helpers must be called on that
 * thread. Picture work handed to the server's services is parked in vectors with its completion
 * callback, and the reply waits until the test calls it. The remaining helpers count open sockets
 * and make pictures that stay large when encoded.
 */
#pragma once
#include "app/bridge/BridgeServer.h"
#include "core/bridge/BridgeProtocol.h"
#include "tests/app/store/StoreFixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <set>
#include <chrono>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace morvel::testing {

using json = nlohmann::json;
using namespace std::chrono_literals;

// A peer of the bridge socket, speaking frames; its replies are collected as they come.
class BridgePeer {
public:
    // Does not throw when the connection fails: `connected` stays false and the descriptor stays
    // open until close().
    explicit BridgePeer(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // A blocking read that gets nothing fails the test instead of hanging it.
        timeval timeout{60, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~BridgePeer() { close(); }
    BridgePeer(const BridgePeer&) = delete;
    BridgePeer& operator=(const BridgePeer&) = delete;

    // Resetting `fd` lets the destructor call this again after an explicit close; otherwise it
    // could close an unrelated descriptor that had since been given the same number.
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // False when the server has gone.
    bool sendBytes(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE
            // would end the whole test program.
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            // A stream socket may take only part of the bytes, so the loop goes on with the rest.
            bytes.remove_prefix(std::size_t(n));
        }
        return true;
    }
    bool send(const json& request) { return sendBytes(BridgeProtocol::frame(request.dump())); }

    // Reads what has arrived, without waiting; false once the server closed its end.
    bool pump()
    {
        char buffer[65536];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // The zero timeout keeps the read below from blocking. After close() `fd` is -1, which
            // poll ignores, so pump() then returns true and leaves `ended` as it was.
            if (::poll(&p, 1, 0) != 1)
                return true;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                ended = true;
                return false;
            }
            for (auto& payload : reader.append(std::string_view(buffer, std::size_t(n))).payloads)
                frames.push_back(std::move(payload));
        }
    }

    int fd = -1;
    bool connected = false;
    bool ended = false;
    // Kept between pumps because a read ends at any byte, so one frame can be spread over several
    // reads.
    BridgeProtocol::FrameReader reader{BridgeProtocol::maxFrameBytes};
    std::deque<std::string> frames;
};

// A real store in a temporary folder and a bridge server on a socket in its data folder, with a
// recogniser and a background remover the test answers by hand.
class BridgeFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        open();
        socketPath = dataPath("bridge.sock").toStdString();
        makeServer();
    }

    // The service callbacks write into vectors declared after `server`, which are destroyed before
    // it; ending the server here happens while they still exist.
    void TearDown() override { server.reset(); }

    // Reads `withRecognizer` and `withRemover` only now, and SetUp has already called it with both
    // false. A test that wants either resets `server`, sets the flag and calls this again.
    void makeServer()
    {
        BridgeServices services{scheduler, *store, socketPath, QStringLiteral("9.9"), {}, {}, {}, {}};
        services.noteSeen = [this](const std::optional<std::string>& browser) { seen.push_back(browser); };
        services.captureLog = [this](const std::function<QString()>& message) {
            captureLines.push_back(message().toStdString());
        };
        if (withRecognizer) {
            services.recognizeText = [this](const QImage& image, std::function<void(std::optional<std::string>)> done) {
                recognitions.push_back({image, std::move(done)});
            };
        }
        if (withRemover) {
            services.removeBackground = [this](const QImage& image, std::function<void(std::optional<QImage>)> done) {
                removals.push_back({image, std::move(done)});
            };
        }
        server = std::make_unique<BridgeServer>(std::move(services));
        server->start();
    }

    // Runs the main thread's events until `done` holds or the time is up.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Events run before `done` is asked, so the condition is checked at least once even
            // with a zero timeout.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
    }

    // The next reply of a peer, parsed; nothing when none comes in time.
    std::optional<std::string> nextFrame(BridgePeer& peer, std::chrono::milliseconds timeout = 10s)
    {
        // Replies that came before the server closed its end are still handed out, one per call;
        // nothing is returned only when the queue is empty at the end or at the deadline.
        if (!waitFor(
                [&] {
                    peer.pump();
                    return !peer.frames.empty() || peer.ended;
                },
                timeout)
            || peer.frames.empty())
            return std::nullopt;
        std::string frame = std::move(peer.frames.front());
        peer.frames.pop_front();
        return frame;
    }
    json reply(BridgePeer& peer)
    {
        const auto frame = nextFrame(peer);
        // Without a frame the result is a null JSON value, so a test comparing a field of it fails
        // instead of crashing.
        return frame ? json::parse(*frame) : json();
    }
    bool endedByServer(BridgePeer& peer, std::chrono::milliseconds timeout = 10s)
    {
        return waitFor(
            [&] {
                peer.pump();
                return peer.ended;
            },
            timeout);
    }

    const ClipItem* clip(const std::string& id) const
    {
        for (const auto& item : store->items())
            if (item.id.toString() == id)
                return &item;
        return nullptr;
    }

    // The sockets this process has open (threads of Qt's own come and go with their event
    // descriptors; sockets are what connections hold).
    static std::multiset<std::string> openSockets()
    {
        // Entries look like "socket:[12345]". A multiset keeps duplicated descriptors of one
        // socket apart, and a connection between a peer and the server here counts twice, once for
        // each end.
        std::multiset<std::string> open;
        if (DIR* dir = ::opendir("/proc/self/fd")) {
            while (const dirent* entry = ::readdir(dir)) {
                char target[256] = {};
                const std::string path = std::string("/proc/self/fd/") + entry->d_name;
                // readlink writes no terminator; the zeroed buffer and the byte held back supply
                // it.
                if (entry->d_name[0] != '.' && ::readlink(path.c_str(), target, sizeof target - 1) > 0
                    && std::string_view(target).starts_with("socket:"))
                    open.insert(target);
            }
            ::closedir(dir);
        }
        return open;
    }
    static std::string describe(const std::multiset<std::string>& sockets)
    {
        std::string text;
        for (const auto& socket : sockets)
            text += socket + " ";
        return text;
    }

    // A picture of random pixels, which no encoding makes much smaller.
    static QImage noise(int width, int height, unsigned seed = 1)
    {
        // Four random bytes a pixel, alpha included: 140 by 140 is 78,400 bytes, roughly 104,500
        // characters in base64. The fixed seed gives the same picture each run.
        QImage image(width, height, QImage::Format_ARGB32);
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random());
        return image;
    }

    static std::string imageBase64(int width, int height, const char* format = "PNG")
    {
        return picture(format, width, height).toBase64().toStdString();
    }

    struct Recognition {
        QImage image;
        // Calling it is what finishes the job; until then the request stays unanswered.
        std::function<void(std::optional<std::string>)> done;
    };
    struct Removal {
        QImage image;
        std::function<void(std::optional<QImage>)> done;
    };

    std::string socketPath;
    bool withRecognizer = false;
    bool withRemover = false;
    std::unique_ptr<BridgeServer> server;
    std::vector<std::optional<std::string>> seen;
    std::vector<Recognition> recognitions;
    std::vector<Removal> removals;
};

}
