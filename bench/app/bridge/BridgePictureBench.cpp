// Large pictures saved through the bridge socket into a real store while a 1 ms timer on the main
// thread notes how long it waits between ticks: the longest wait is the main thread's longest
// stall; the longest event handled there is the work done on it. A PNG at the protocol's payload limit (25 MiB), a
// 12-megapixel JPEG kept as a PNG of about 36 MB, and a 30 MB PNG, which the protocol refuses; for comparison, a
// picture booked whole on the main thread. Prints the figures; run one at a time.
#include "app/bridge/BridgeServer.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipboardStore.h"
#include "bench/MachineLoad.h"
#include "bench/app/StallWatch.h"
#include "core/bridge/BridgeProtocol.h"
#include "platform/time/QtScheduler.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace morvel;

namespace {

// The longest that one event took to handle on the main thread: the work done there, without the
// time the thread waited for a processor on a busy machine (which the 1 ms timer sees as well).
class TimedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_++ > 0) {
            const bool handled = QGuiApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QGuiApplication::notify(receiver, event);
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
        --depth_;
        return handled;
    }
    double longest = 0;

private:
    int depth_ = 0;
};

// Noise does not compress: a PNG about as large as its pixels.
QByteArray noisePicture(int width, int height, unsigned seed, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = image.scanLine(y);
        for (int x = 0; x < width * 3; x += 4) {
            const auto value = random();
            std::memcpy(line + x, &value, std::min(4, width * 3 - x));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, std::string_view(format) == "PNG" ? 0 : 100);
    return png;
}

// Sends one request and waits for its answer, on a thread of its own.
std::string roundTrip(const std::string& socketPath, const std::string& frame)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "no connection";
    }
    for (std::size_t sent = 0; sent < frame.size();) {
        const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += std::size_t(n);
    }
    BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
    std::string answer = "no answer";
    char buffer[65536];
    for (bool waiting = true; waiting;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (auto& payload : reader.append(std::string_view(buffer, std::size_t(n))).payloads) {
            answer = std::move(payload);
            waiting = false;
        }
    }
    ::close(fd);
    return answer;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    std::printf("machine load at start: %s\n", loadAverage().c_str());

    QTemporaryDir root;
    QDir().mkpath(root.path() + "/run");
    QtScheduler scheduler;
    MemoryDefaultsFile defaultsFile;
    AppDefaults defaults(defaultsFile, scheduler);
    MemoryClipboard clipboard;
    StoreServices storeServices{.defaults = defaults,
                                .scheduler = scheduler,
                                .clipboard = clipboard,
                                .supportRoot = root.path(),
                                .temporaryRoot = root.path() + "/run"};
    storeServices.historyUnlimited = [] { return true; };
    storeServices.systemLog = [](const QString&) {};
    ClipboardStore store(std::move(storeServices));
    const std::string socketPath = (root.path() + "/Morvel/bridge.sock").toStdString();
    BridgeServer server(BridgeServices{scheduler, store, socketPath, QStringLiteral("bench"), {}, {}, {}, {}});
    server.start();

    StallWatch stalls;
    // The noise of this machine: the event loop with nothing to do, for as long as a save takes.
    stalls.reset();
    for (QElapsedTimer idle; !idle.isValid() || idle.elapsed() < 1000;) {
        if (!idle.isValid())
            idle.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    std::printf("idle for 1 s: longest main-thread stall %.1f ms\n", stalls.longest());

    const struct {
        const char* name;
        int width, height;
        const char* format;
    } pictures[] = {
        // The largest picture the protocol takes (25 MiB decoded).
        {"PNG at the payload limit", 2900, 2990, "PNG"},
        // Kept as a PNG of about 36 MB.
        {"12-megapixel JPEG", 4000, 3000, "JPEG"},
        // Over the limit: refused on the connection's thread.
        {"30 MB PNG", 3300, 3100, "PNG"},
    };
    unsigned seed = 0;
    for (const auto& picture : pictures) {
        for (int round = 0; round < 2; ++round) {
            const QByteArray bytes = noisePicture(picture.width, picture.height, ++seed, picture.format);
            const std::string frame = BridgeProtocol::frame(nlohmann::json{
                {"id", "p"},
                {"op", "ingest"},
                {"kind", "image"},
                {"data", bytes.toBase64().toStdString()}}.dump());
            std::atomic<bool> answered{false};
            std::string answer;
            QElapsedTimer took;
            stalls.reset();
            app.longest = 0;
            took.start();
            std::thread client([&] {
                answer = roundTrip(socketPath, frame);
                answered = true;
            });
            while (!answered)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            const double seconds = double(took.nsecsElapsed()) / 1e9;
            const double longest = stalls.longest(), longestEvent = app.longest;
            client.join();
            const auto reply = nlohmann::json::parse(answer, nullptr, false);
            const std::string outcome = reply.contains("ok") ? "saved" : reply.value("error", answer);
            std::printf("%s, %.1f MB (%.1f MB frame): %s in %.2f s; main thread: longest event %.1f ms, longest "
                        "stall %.1f ms (target: 16 ms)\n",
                        picture.name, bytes.size() / 1e6, frame.size() / 1e6, outcome.c_str(), seconds, longestEvent,
                        longest);
        }
    }

    // A picture at the limit booked whole on the main thread, for comparison.
    const QByteArray bytes = noisePicture(2900, 2990, 99);
    QElapsedTimer whole;
    whole.start();
    store.addImageData(bytes, std::string("bench"), std::nullopt);
    std::printf("for comparison, the %.1f MB PNG booked whole on the main thread: %.0f ms\n", bytes.size() / 1e6,
                whole.nsecsElapsed() / 1e6);
    return 0;
}
