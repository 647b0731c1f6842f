// The popup's clip strip as a user drives it, drawn on the X display it is given: a history of n
// clips (with `huge` texts of 1 to 10 MB among the newest, one of them 10,000 lines and one a
// single-line data address), the popup view and its QML in a window of the popup's size.
//   bench_app_popup <clips> [huge] [keys|scroll|picture]
// Prints the median and 95th percentile of
//   - a keystroke in the search field until the strip is updated and its frame is drawn, and the
//     main thread's CPU time meanwhile (which the machine's load hardly moves),
//   - a wheel notch (46 px) of the strip until its frame is drawn,
//   - a page of the strip (its width) until drawn, over the whole strip from end to end,
// and the resident memory after the strip was scrolled from end to end; `keys` or `scroll` measures
// only the keystrokes or only the scrolling. `picture` measures instead a 6000 by 4000 PNG copied
// while the popup shows, prepared on the pool as a capture is, until its card is drawn with it,
// and the card's width when it first showed. With BENCH_TRACE set, the slowest keystrokes are
// followed step by step (rows applied, each frame's animation, sync, render and swap), each step's
// time by the wall and by the main thread's CPU: where a keystroke waited.
#include "bench/MachineLoad.h"
#include "bench/ProcessMemory.h"
#include "app/cards/faces/CardServices.h"
#include "app/cards/faces/RoundedPicture.h"
#include "app/cards/theme/Theme.h"
#include "app/popup/ClipboardPopupView.h"
#include "app/popup/Popup.h"
#include "app/popup/module/PopupModule.h"
#include "app/store/ClipboardStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/PreparedPicture.h"
#include "app/store/thumbnails/ThumbnailCache.h"
#include "bench/app/BenchPopupServices.h"
#include "bench/app/MixedClips.h"
#include "platform/process/HeapTuning.h"
#include "platform/process/FramePacing.h"
#include "platform/process/QuickRenderer.h"
#include "platform/testing/MemoryClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace morvel {
namespace {

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

long long residentKiB() { return processKilobytes("/proc/self/status", "VmRSS"); }

// The resident memory, and how much of it is the code of Mesa's software OpenGL (llvmpipe), which
// Qt Quick loads when it draws with OpenGL where no graphics processor does.
void reportResident(const char* when)
{
    std::printf("resident memory %s: %.0f MB (Mesa's software OpenGL: %.0f MB of it)\n", when, residentKiB() / 1024.0,
                mappedFileKilobytes({"libLLVM", "swrast_dri", "kms_swrast"}) / 1024.0);
}

// Texts of 1 to 10 MB: lines of prose, one of 10,000 lines, one a single-line data address.
std::string hugeText(std::mt19937_64& random, int index)
{
    const std::size_t size = (1 + random() % 10) * 1000000;
    std::string text;
    text.reserve(size + 200);
    if (index == 1) {
        text = "data:image/png;base64,";
        static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        while (text.size() < size)
            text += kBase64[random() % 64];
        return text;
    }
    const int lines = index == 0 ? 10000 : 0;
    for (int line = 0; lines ? line < lines : text.size() < size; ++line) {
        text += MixedClips::sentence(random, 4 + static_cast<int>(random() % (lines ? 8 : 40)));
        text += '\n';
    }
    return text;
}

// The mixed history with the huge texts between its clips, among its newest few thousand.
void writeHistory(ClipDatabase& db, int clips, int huge)
{
    const Instant newest = BenchStore<MemoryClipboard>::newest;
    MixedClips::write(db, clips, newest);
    std::mt19937_64 random(11);
    for (int i = 0; i < huge; ++i) {
        ClipItem item;
        item.id = Uuid::random(random);
        item.timestamp = newest - (static_cast<double>(i) * 37 + 3) * 10.0 - 5;
        item.content = ClipContent::makeText(hugeText(random, i));
        item.editDetails().sourceApp = "Editor";
        db.insert(ClipRecord::fromItem(item));
    }
}

using SteadyClock = std::chrono::steady_clock;

// The CPU time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Runs the event loop as the application's own loop does until `done` or `limit` has passed: it
// sleeps while nothing comes (a loop that polled would take a core from the search and the
// renderer), and objects whose deletion was deferred go too (without a running loop,
// processEvents() alone keeps them for good).
template <typename Done>
void runUntil(Done done, std::chrono::milliseconds limit)
{
    const SteadyClock::time_point end = SteadyClock::now() + limit;
    QTimer tick;  // bounds each sleep
    tick.start(std::clamp<int>(static_cast<int>(limit.count()), 1, 50));
    while (!done() && SteadyClock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Tells when the window has drawn a frame made after a given moment: the render thread notes the
// newest mark at each synchronisation with the scene (the main thread waits meanwhile) and, when
// that frame is on screen, the time it got there. The main thread sleeps while it waits, as the
// application's does: the frame's note wakes it.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow& window)
    {
        QObject::connect(
            &window, &QQuickWindow::afterSynchronizing, &window, [this] { synced_.store(marks_.load()); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this, &window] {
                const int synced = synced_.load();
                if (synced > shown_.load()) {
                    shownAt_.store(SteadyClock::now().time_since_epoch().count());
                    shown_.store(synced);
                }
                frames_.fetch_add(1);
                QMetaObject::invokeMethod(
                    &window, [] {}, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
    int frames() const { return frames_.load(); }
    // A new mark: frames synchronised from now on show what the scene holds now.
    int mark() { return marks_.fetch_add(1) + 1; }

    // Runs the event loop until a frame synchronised after `mark` has been drawn; the milliseconds
    // from `start` until it was.
    double waitForFrame(int mark, SteadyClock::time_point start) const
    {
        runUntil([&] { return shown_.load() >= mark; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            start + std::chrono::seconds(10) - SteadyClock::now()));
        const SteadyClock::time_point end = shown_.load() >= mark
                                                ? SteadyClock::time_point(SteadyClock::duration(shownAt_.load()))
                                                : SteadyClock::now();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    std::atomic<int> marks_{0};
    std::atomic<int> synced_{0};
    std::atomic<int> shown_{0};
    std::atomic<SteadyClock::rep> shownAt_{0};
    std::atomic<int> frames_{0};
};

// What happened on the way from a keystroke to its frame: each step's milliseconds from the keystroke,
// by the wall and by the main thread's CPU (steps on another thread are marked).
class KeystrokeTrace {
public:
    explicit KeystrokeTrace(QQuickWindow& window)
    {
        const auto on = [this, &window](auto signal, const char* name) {
            QObject::connect(
                &window, signal, &window, [this, name] { note(name); }, Qt::DirectConnection);
        };
        on(&QQuickWindow::afterAnimating, "animated");
        on(&QQuickWindow::beforeSynchronizing, "sync");
        on(&QQuickWindow::beforeRendering, "render");
        on(&QQuickWindow::afterRendering, "rendered");
        on(&QQuickWindow::frameSwapped, "swapped");
    }
    void begin(SteadyClock::time_point start, double cpu)
    {
        const std::lock_guard lock(lock_);
        steps_.clear();
        start_ = start;
        cpu_ = cpu;
    }
    void note(const char* what)
    {
        const bool main = QThread::currentThread() == qApp->thread();
        const double cpu = main ? threadCpuMs() : 0;
        const std::lock_guard lock(lock_);
        steps_.push_back({what, std::chrono::duration<double, std::milli>(SteadyClock::now() - start_).count(),
                          main ? cpu - cpu_ : -1});
    }
    std::string text() const
    {
        const std::lock_guard lock(lock_);
        std::string out;
        char step[96];
        for (const Step& s : steps_) {
            std::snprintf(step, sizeof step, " %s %.1f/%.1f", s.what, s.wall, s.cpu);
            out += step;
        }
        return out;
    }

private:
    struct Step {
        const char* what;
        double wall;
        double cpu;
    };
    mutable std::mutex lock_;
    std::vector<Step> steps_;
    SteadyClock::time_point start_;
    double cpu_ = 0;
};

void settle(int milliseconds)
{
    runUntil([] { return false; }, std::chrono::milliseconds(milliseconds));
}

void report(const char* what, const std::vector<double>& times)
{
    std::printf("%s: %zu samples, median %.1f ms, p95 %.1f ms, max %.1f ms\n", what, times.size(),
                percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0));
}

// A 6000 by 4000 PNG with a photograph's worth of detail (about 30 MB), each seed a different one.
QByteArray largePicture(int seed)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    std::mt19937 random(static_cast<unsigned>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 24 + seed * 40) & 255, (y / 16) & 255, (((x + y) / 40) ^ (random() & 15)) & 255);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The picture of the strip's first card (`cell`) once it draws a payload file. (A view's cards
// are no QObject children: they are found by the items drawn.)
RoundedPicture* pictureOf(QQuickItem& strip, const std::string& filename, QQuickItem** cell)
{
    QMetaObject::invokeMethod(&strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, *cell), Q_ARG(int, 0));
    std::vector<QQuickItem*> drawn;
    if (*cell)
        drawn.push_back(*cell);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        auto* picture = qobject_cast<RoundedPicture*>(drawn[i]);
        if (picture && picture->source().endsWith(QString::fromStdString(filename)))
            return picture;
        for (QQuickItem* child : drawn[i]->childItems())
            drawn.push_back(child);
    }
    return nullptr;
}

// Large pictures copied one after another while the popup shows: from the copy (prepared on the
// pool as a capture is, taken by the store on the main thread) until its card shows, until the
// picture has arrived and until that is drawn.
int measurePictureCopies(ClipboardStore& store, QQuickItem& strip, FrameCounter& frames, int copies)
{
    std::vector<QByteArray> pictures(static_cast<std::size_t>(copies));
    {
        std::vector<std::thread> encoders;
        for (int i = 0; i < copies; ++i)
            encoders.emplace_back([&pictures, i] { pictures[static_cast<std::size_t>(i)] = largePicture(i + 1); });
        for (auto& encoder : encoders)
            encoder.join();
    }
    std::printf("pictures: %d of 6000x4000, %.1f MB each\n", copies, pictures[0].size() / 1e6);
    std::vector<double> stored, shown, arrived, drawn, openedWidths, finalWidths;
    for (const QByteArray& png : pictures) {
        settle(500);
        const SteadyClock::time_point start = SteadyClock::now();
        std::optional<PreparedPicture> prepared;
        const PreparedPicture::Context context = store.pictureContext();
        std::atomic<bool> ready = false;
        QThreadPool::globalInstance()->start([&] {
            prepared = PreparedPicture::prepare(png, context);
            ready = true;
        });
        runUntil([&] { return ready.load(); }, std::chrono::seconds(30));
        if (!prepared || !store.addImage(*prepared, std::string("Viewer"), std::nullopt)) {
            std::fprintf(stderr, "the picture was not kept\n");
            return 1;
        }
        const auto since = [&] {
            return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        };
        stored.push_back(since());
        const std::string filename = store.items().front().content.filename();
        QQuickItem* cell = nullptr;
        RoundedPicture* picture = nullptr;
        runUntil([&] { return (picture = pictureOf(strip, filename, &cell)) != nullptr; }, std::chrono::seconds(30));
        if (!picture) {
            std::fprintf(stderr, "no card showed the picture\n");
            return 1;
        }
        shown.push_back(since());
        openedWidths.push_back(cell->width());
        runUntil([&] { return picture->loaded() || picture->failed(); }, std::chrono::seconds(30));
        arrived.push_back(since());
        drawn.push_back(frames.waitForFrame(frames.mark(), start));
        settle(400);  // a width that changes meanwhile has animated
        finalWidths.push_back(cell->width());
    }
    report("copy to its clip in the store", stored);
    report("copy to its card in the strip", shown);
    report("copy to its picture arrived", arrived);
    report("copy to its card drawn with the picture", drawn);
    std::printf("card width when it first showed: %.0f px (median); with its picture: %.0f px\n",
                percentile(openedWidths, 0.5), percentile(finalWidths, 0.5));

    // The newest picture decoded as a card draws it (198 by 132, filled) and at 1024 on its longer side.
    const QString path = PayloadFiles::path(store.imageDirectory(), store.items().front().content.filename());
    for (const auto& [what, size] :
         {std::pair{"picture decoded at the card's size", ThumbnailCache::Drawn{{198, 132}, true}},
          std::pair{"picture decoded at 1024", ThumbnailCache::Drawn{}}}) {
        std::vector<double> decodes;
        for (int i = 0; i < 3; ++i) {
            const SteadyClock::time_point start = SteadyClock::now();
            ThumbnailCache::decode(path, size);
            decodes.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        }
        report(what, decodes);
    }
    return 0;
}

}
}

int main(int argc, char** argv)
{
    using namespace morvel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_app_popup <clips> [huge] [keys|scroll]\n");
        return 2;
    }
    HeapTuning::returnLargeBlocks();  // as the program does
    linkPopupModule();
    FramePacing::drawChangesPromptly();  // as the program does
    QApplication app(argc, argv);
    QuickRenderer::chooseForDisplay();  // as the program does
    const int clips = std::atoi(argv[1]);
    const int huge = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string only = argc > 3 ? argv[3] : "";
    std::printf("machine: %d cores, load %s\n", QThread::idealThreadCount(), loadAverage().c_str());

    BenchStore<MemoryClipboard> history([&](ClipDatabase& db) { writeHistory(db, clips, huge); });
    ClipboardStore& store = *history.store;
    BenchPopupServices ground(history);
    PopupServices& services = ground.popup;
    ClipboardPopupView view(services, false, 0);
    view.cameOnScreen();
    HeapTuning::keepFreedPages(true);  // as the program does while the popup is up
    // As the application does a few seconds after its start.
    view.search()->warmSearch();
    std::printf("history: %zu clips, %d of them 1-10 MB texts; strip of %d cards\n", store.items().size(), huge,
                view.search()->filteredModel()->count());

    ThumbnailCache thumbnails;
    QObject::connect(&store, &ClipboardStore::pictureKept, &thumbnails, &ThumbnailCache::put);
    CardServices cards(store, thumbnails, history.scheduler);
    Theme theme;
    theme.follow(ground.settings);
    QQuickView window;
    cards.install(*window.engine());
    window.resize(760, 340);
    QQuickItem* item = Popup::makeItem(*window.engine(), view, theme, window.contentItem());
    if (!item)
        return 1;
    item->setSize(QSizeF(760, 340));
    FrameCounter frames(window);
    window.show();
    settle(1500);
    auto* strip = item->findChild<QQuickItem*>(QStringLiteral("clipStrip"));
    if (!strip || frames.frames() == 0) {
        std::fprintf(stderr, "the strip was not drawn\n");
        return 1;
    }
    reportResident("with the popup drawn");
    if (only == "picture")
        return measurePictureCopies(store, *strip, frames, 5);

    // Keystrokes: queries typed letter by letter, then erased letter by letter.
    const std::vector<QString> queries = {QStringLiteral("invoice 42"), QStringLiteral("meeting"),
                                          QStringLiteral("shipping address"), QStringLiteral("budget7"),
                                          QStringLiteral("customer review")};
    std::vector<double> keystrokes;
    std::vector<double> results;
    std::vector<double> mainThreadCpu;
    std::vector<QString> typed;
    std::vector<std::string> traces;
    KeystrokeTrace trace(window);
    // The search tells its footer at every update of the strip's rows: a frame synchronised after the
    // newest such mark shows the update (one synchronised while the loop below ran does too).
    int landed = 0;
    QObject::connect(view.search(), &PopupSearch::shownChanged, &view, [&] {
        landed = frames.mark();
        trace.note("rows");
    });
    for (int round = 0; round < 2 && only != "scroll"; ++round) {
        for (const QString& query : queries) {
            for (int length = 1; length <= query.size() * 2; ++length) {
                const int shown = length <= query.size() ? length : query.size() * 2 - length;
                landed = 0;
                const double cpuBefore = threadCpuMs();
                const SteadyClock::time_point start = SteadyClock::now();
                trace.begin(start, cpuBefore);
                view.search()->setSearchText(query.left(shown));
                trace.note("typed");
                // The search runs off the main thread: the strip is updated when its result comes.
                runUntil([&] { return !view.search()->stripPending(); }, std::chrono::seconds(10));
                results.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
                const int updated = landed ? landed : frames.mark();
                window.update();
                keystrokes.push_back(frames.waitForFrame(updated, start));
                mainThreadCpu.push_back(threadCpuMs() - cpuBefore);
                typed.push_back(query.left(shown));
                traces.push_back(trace.text());
                settle(30);
            }
        }
    }
    if (!keystrokes.empty()) {
        report("keystroke to its result in the strip", results);
        report("keystroke to strip drawn", keystrokes);
        report("main thread's CPU from keystroke to strip drawn", mainThreadCpu);
        // The slowest, to tell a few slow queries from a slow strip, by the wall and by the main
        // thread's CPU.
        for (const auto& [what, times] : {std::pair{"slowest keystrokes", &keystrokes},
                                          std::pair{"keystrokes taking the main thread longest", &mainThreadCpu}}) {
            std::vector<std::size_t> slowest(times->size());
            std::iota(slowest.begin(), slowest.end(), 0);
            std::sort(slowest.begin(), slowest.end(),
                      [&](std::size_t a, std::size_t b) { return (*times)[a] > (*times)[b]; });
            std::printf("%s:", what);
            for (std::size_t k = 0; k < std::min<std::size_t>(8, slowest.size()); ++k)
                std::printf(" \"%s\" %.1f ms;", qPrintable(typed[slowest[k]]), (*times)[slowest[k]]);
            std::printf("\n");
            if (std::getenv("BENCH_TRACE"))
                for (std::size_t k = 0; k < std::min<std::size_t>(8, slowest.size()); ++k)
                    std::printf("  \"%s\":%s\n", qPrintable(typed[slowest[k]]), traces[slowest[k]].c_str());
        }
    }
    if (only == "keys")
        return 0;
    view.search()->setSearchText({});
    settle(500);

    // Wheel notches over the first few hundred cards.
    const auto scrollTo = [&](double x) {
        const SteadyClock::time_point start = SteadyClock::now();
        strip->setProperty("contentX", x);
        return frames.waitForFrame(frames.mark(), start);
    };
    std::vector<double> notches;
    for (int i = 1; i <= 1500; ++i)
        notches.push_back(scrollTo(i * 46.0));
    report("wheel notch to frame drawn", notches);

    // Page by page from one end of the strip to the other.
    std::vector<double> pages;
    // The content's width is estimated from the cards built so far, so the end is read again.
    const auto end = [&] {
        return strip->property("originX").toDouble() + strip->property("contentWidth").toDouble() - strip->width();
    };
    for (double x = 0; x < end(); x += strip->width())
        pages.push_back(scrollTo(x));
    QMetaObject::invokeMethod(strip, "positionViewAtEnd");
    scrollTo(end());
    int lastCard = -1;
    QMetaObject::invokeMethod(strip, "indexAt", Q_RETURN_ARG(int, lastCard),
                              Q_ARG(qreal, strip->property("contentX").toDouble() + strip->width() - 20),
                              Q_ARG(qreal, strip->height() / 2));
    std::printf("pages: %zu, last card shown: %d of %d\n", pages.size(), lastCard + 1,
                view.search()->filteredModel()->count());
    report("page to frame drawn, end to end", pages);
    settle(1000);
    reportResident("after the strip was scrolled end to end");
    return 0;
}
