// Copy → clip with the real capture stack on the X display it is given: the clipboard's own
// thread, the watcher, and the store over a history of n clips, in one process whose event loop
// is watched for stalls. Other programs (xclip) make the copies.
//   bench_app_capture <clips> <copies> [picture.png]
// Prints, for text copies, the median and 95th percentile of the time from the copy to the clip
// in the store and the longest stall of the main thread, beside the stalls of as many windows
// without a copy (what the machine's load alone makes); then the same for a text of 1 MB, and for
// the picture, if given.
#include "app/capture/CaptureServices.h"
#include "app/capture/ClipboardMonitor.h"
#include "app/store/ClipboardStore.h"
#include "bench/app/BenchStore.h"
#include "bench/app/StallWatch.h"
#include "core/secrets/SensitiveDataDetector.h"
#include "platform/windows/EwmhActiveWindowTracker.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/testing/FakeAccessibilityTrust.h"
#include "platform/testing/FakeFocusProbe.h"
#include "platform/testing/FakeModifierState.h"
#include "platform/testing/RecordingKeyPoster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace morvel {
namespace {

// xclip owning the clipboard with the file's bytes, started off the main thread.
void copyWithXclip(const QByteArray& type, const QByteArray& path)
{
    std::thread([type, path] {
        const char* argv[] = {"xclip",          "-selection", "clipboard",      "-t",
                              type.constData(), "-i",         path.constData(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xclip", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
            waitpid(pid, nullptr, 0);
    }).detach();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Runs the event loop until the condition holds; false after the time-out.
bool runUntil(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

}
}

int main(int argc, char** argv)
{
    using namespace morvel;
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_app_capture <clips> <copies> [picture.png]\n");
        return 2;
    }
    const int clips = std::atoi(argv[1]);
    const int copies = std::atoi(argv[2]);
    const QByteArray picture = argc > 3 ? QByteArray(argv[3]) : QByteArray();

    SensitiveDataDetector::prepare();
    BenchStore<QtClipboard> history(BenchStore<QtClipboard>::mixedClips(clips));
    ClipboardStore& store = *history.store;
    const QTemporaryDir& root = history.root;
    std::printf("store open: %zu clips\n", store.items().size());

    EwmhActiveWindowTracker windows;
    RecordingKeyPoster keys;
    FakeModifierState modifiers;
    FakeFocusProbe focus;
    FakeAccessibilityTrust trust;
    CaptureServices services(history.clipboard, history.scheduler, store, windows, keys, modifiers, focus, trust);
    services.offMainThread = CaptureServices::threadPool();
    ClipboardMonitor monitor(services);
    monitor.start();
    StallWatch stalls;
    runUntil([] { return false; }, 500);
    // The machine's share: the same watch over as many windows of the same length without a copy.
    std::vector<double> idleStalls;
    for (int i = 0; i < copies; ++i) {
        stalls.reset();
        runUntil([] { return false; }, 300);
        idleStalls.push_back(stalls.longest());
    }

    std::vector<double> latencies, longestStalls;
    for (int i = 0; i < copies; ++i) {
        const std::string text = "copy number " + std::to_string(i) + " of the capture benchmark";
        const QString path = root.path() + "/copy.txt";
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text.c_str());
        out.close();
        stalls.reset();
        QElapsedTimer since;
        since.start();
        copyWithXclip("UTF8_STRING", QFile::encodeName(path));
        const bool stored =
            runUntil([&] { return !store.items().empty() && store.items().front().content.text() == text; }, 5000);
        if (!stored) {
            std::fprintf(stderr, "copy %d was not stored\n", i);
            return 1;
        }
        latencies.push_back(since.nsecsElapsed() / 1e6);
        runUntil([] { return false; }, 60);  // the store's save after the insert belongs to this copy
        longestStalls.push_back(stalls.longest());
        if (qEnvironmentVariableIsSet("CAPTURE_BENCH_VERBOSE"))
            std::printf("copy %d: %.1f ms, stall %.1f ms\n", i, latencies.back(), stalls.longest());
        // Copies a user makes are apart; the next one lands anywhere in the poll's cycle.
        runUntil([] { return false; }, 100 + (i * 37) % 250);
    }
    std::printf("text copies: %d, copy to clip median %.1f ms, p95 %.1f ms, max %.1f ms\n", copies,
                percentile(latencies, 0.5), percentile(latencies, 0.95), percentile(latencies, 1.0));
    std::printf("main thread: longest stall %.1f ms (median per copy %.1f ms), copies with a stall over 16 ms: %ld\n",
                percentile(longestStalls, 1.0), percentile(longestStalls, 0.5),
                std::count_if(longestStalls.begin(), longestStalls.end(), [](double ms) { return ms > 16; }));
    std::printf("main thread without copies (the machine's load): longest stall %.1f ms (median per window %.1f ms), "
                "windows with a stall over 16 ms: %ld of %d\n",
                percentile(idleStalls, 1.0), percentile(idleStalls, 0.5),
                std::count_if(idleStalls.begin(), idleStalls.end(), [](double ms) { return ms > 16; }), copies);

    {
        // A long text, as a log or a file's contents copied whole: 1 MB of lines.
        std::string text;
        for (int line = 0; text.size() < 1'000'000; ++line)
            text += "line " + std::to_string(line) + ": request served in 12 ms, user=alice, status=ok\n";
        const QString path = root.path() + "/long.txt";
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text.c_str(), static_cast<qint64>(text.size()));
        out.close();
        stalls.reset();
        QElapsedTimer since;
        since.start();
        copyWithXclip("UTF8_STRING", QFile::encodeName(path));
        const bool stored = runUntil(
            [&] { return !store.items().empty() && store.items().front().content.text().size() == text.size(); },
            20000);
        const double latency = since.nsecsElapsed() / 1e6;
        runUntil([] { return false; }, 200);
        std::printf("a text of %zu bytes: %s after %.0f ms, longest main-thread stall %.1f ms\n", text.size(),
                    stored ? "stored" : "NOT stored", latency, stalls.longest());
    }
    if (!picture.isEmpty()) {
        const std::size_t before = store.items().size();
        stalls.reset();
        QElapsedTimer since;
        since.start();
        copyWithXclip("image/png", picture);
        const bool stored = runUntil(
            [&] {
                return store.items().size() > before
                       && store.items().front().content.kind() == ClipContent::Kind::image;
            },
            60000);
        const double latency = since.nsecsElapsed() / 1e6;
        runUntil([] { return false; }, 200);
        std::printf("picture %s: %s after %.0f ms, longest main-thread stall %.1f ms\n", picture.constData(),
                    stored ? "stored" : "NOT stored", latency, stalls.longest());
    }
    monitor.stop();
    // Our own write ends the last copying program.
    auto* last = new QMimeData;
    last->setText(QStringLiteral("done"));
    history.clipboard.write(last);
    runUntil([] { return false; }, 200);
    return 0;
}
