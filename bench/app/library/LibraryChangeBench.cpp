// The library's controller over a full history while it changes, without a window: the time the
// main thread spends on one change of the store (a copy, a pin, a delete), with every clip shown
// or under a search or a filter, and on the selection's keys. A search's ranking runs on threads of its own;
// its rows come back to the main thread, and the longest turn of the event loop until they show is
// counted as "delivered_ms".
//   bench_app_library_changes [--benchmark_filter=...]
// The figure to keep under a frame (16 ms) at a million clips; "change_cpu_ms" is the main
// thread's CPU time per change, which the machine's load does not stretch.
#include "bench/MachineLoad.h"
#include "bench/app/BenchHistories.h"
#include "bench/app/BenchPopupServices.h"
#include "app/library/LibraryController.h"
#include "app/store/ClipboardStore.h"
#include "platform/testing/MemoryClipboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <thread>

namespace morvel {
namespace {

using Clock = std::chrono::steady_clock;

// The rows shown, by the cases' "searched": every clip, a search, or (2) the texts, a filter.
const QString searches[] = {QString(), QStringLiteral("invoice")};
constexpr std::int64_t filtered = 2;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The calling thread's CPU time: the main thread's own work, whatever the machine's load.
double threadCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// One history per size, kept for every case (a million clips take a while to write and load) until
// the benchmarks are done.
struct History {
    // `elsewhere`: the store's work off the main thread on a pool's threads, as the application's.
    explicit History(int clips, bool elsewhere = false)
        : history(BenchStore<MemoryClipboard>::mixedClips(clips), elsewhere ? poolThreads() : nullptr)
        , ground(history)
    {
        LibraryServices services{*history.store, history.defaults, ground.searchIndex, {}, {}, {}};
        services.now = [this] { return history.scheduler.clock().now(); };
        services.calendar = [] { return Calendar::utc(); };
        services.confirmDelete = [](const QString&, const QString&) { return true; };
        // Each ranking on a pool thread, counted, so that the bench knows when none is on its way.
        services.runSearch = [this](std::function<void()> job) {
            ++started;
            pool.start([this, job = std::move(job)] {
                job();
                ++finished;
            });
        };
        library = std::make_unique<LibraryController>(std::move(services));
    }

    ClipboardStore& store() { return *history.store; }

    static decltype(StoreServices::offMainThread) poolThreads()
    {
        return [](std::function<void()> work, std::function<void()> then) {
            QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() mutable {
                work();
                QMetaObject::invokeMethod(qApp, std::move(then), Qt::QueuedConnection);
            });
        };
    }

    // The event loop turned until the store has read every clip, or has saved its changes.
    void settleStore()
    {
        while (store().loading() || store().savingApart())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The search or the filter shown (its every row), the store's first clip keyed.
    void prepare(std::int64_t shown)
    {
        if (shown == filtered)
            library->setFilter(LibraryFilter::of(ClipCategory::text));
        else
            library->setSearchText(searches[shown]);
        settle();
        if (!library->shownIds().empty())
            library->open(QString::fromStdString(library->shownIds().front().toString()));
    }

    // The event loop turned until the searches on their way have shown their rows: the longest turn.
    double settle()
    {
        double longest = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        int after = 0;
        while (Clock::now() < deadline && after < 3) {
            const bool done = finished == started;
            const auto start = Clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, millisecondsSince(start));
            after = done ? after + 1 : 0;
            if (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return longest;
    }

    BenchStore<MemoryClipboard> history;
    BenchPopupServices ground;
    std::unique_ptr<LibraryController> library;
    QThreadPool pool;
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    int copies = 0;
};

History& history(int clips) { return BenchHistories<History>::of(clips); }

// Each iteration's time is the change's call, everything that follows it on the main thread at once.
template <class Change>
void measureChanges(benchmark::State& state, Change change)
{
    History& h = history(static_cast<int>(state.range(0)));
    h.prepare(state.range(1));
    double delivered = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuBefore = threadCpuMs();
        change(h);
        cpu += threadCpuMs() - cpuBefore;
        state.SetIterationTime(millisecondsSince(start) / 1000);
        delivered = std::max(delivered, h.settle());
    }
    state.counters["delivered_ms"] = delivered;
    state.counters["change_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    h.library->setSearchText(QString());
    h.library->setFilter(LibraryFilter::all());
    h.settle();
}

// A text copied: a new clip at the front.
void BM_LibraryCopy(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        h.store().addText("invoice copied " + std::to_string(++h.copies), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt);
    });
}

// A clip from the middle of the history copied again: it moves to the front.
void BM_LibraryCopyAgain(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        const ClipList& items = h.store().items();
        const ClipItem* again = nullptr;
        for (std::size_t i = items.size() / 2; i < items.size() && !again; ++i)
            if (items[i].content.isText())
                again = &items[i];
        h.store().addText(again->content.text(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    });
}

// A clip in the middle of the history pinned.
void BM_LibraryPin(benchmark::State& state)
{
    history(static_cast<int>(state.range(0))).store().createPinboard("Bench");
    measureChanges(state, [](History& h) {
        const ClipList& items = h.store().items();
        h.store().setPinboard(std::string("Bench"), items[items.size() / 2 + static_cast<std::size_t>(h.copies++)].id);
    });
}

// The keyed clip deleted (the selection passes to its neighbour).
void BM_LibraryDelete(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        const auto keyed = h.library->nav().selected();
        if (keyed)
            h.library->remove(*keyed);
    });
}

// A clip from the middle of the history deleted.
void BM_LibraryDeleteOlder(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        const ClipList& items = h.store().items();
        h.library->remove(items[items.size() / 2].id);
    });
}

// Every shown clip selected, then the keyed one moved a step.
void BM_LibrarySelectAllAndStep(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        h.library->selectAll();
        h.library->step(1);
    });
}

// Every shown clip selected, then deleted (the warning answered "Delete"), once per history: the
// clips go with it. One iteration; the delivered rows of the emptied list follow.
void BM_LibrarySelectAllAndDelete(benchmark::State& state)
{
    const int clips = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A history of its own: the others' cases keep theirs. Its store saves as the application's.
        History h(clips, true);
        h.settleStore();
        h.prepare(state.range(1));
        const auto start = Clock::now();
        h.library->selectAll();
        const double selecting = millisecondsSince(start);
        h.library->deleteSelection();
        state.SetIterationTime(millisecondsSince(start) / 1000);
        state.counters["select_ms"] = selecting;
        state.counters["delivered_ms"] = h.settle();
        h.settleStore();
        state.counters["saved_ms"] = millisecondsSince(start);
        state.counters["left"] = static_cast<double>(h.store().items().size());
    }
}

// A step down with the arrow key.
void BM_LibraryStep(benchmark::State& state)
{
    measureChanges(state, [](History& h) { h.library->step(1); });
}

#define CHANGE_CASES(name)                                                                                             \
    BENCHMARK(name)                                                                                                    \
        ->ArgNames({"clips", "searched"})                                                                              \
        ->ArgsProduct({{100000, 1000000}, {0, 1, filtered}})                                                           \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(5)

CHANGE_CASES(BM_LibraryCopy);
CHANGE_CASES(BM_LibraryCopyAgain);
CHANGE_CASES(BM_LibraryPin);
CHANGE_CASES(BM_LibraryDelete);
CHANGE_CASES(BM_LibraryDeleteOlder);
CHANGE_CASES(BM_LibraryStep);
CHANGE_CASES(BM_LibrarySelectAllAndStep);
BENCHMARK(BM_LibrarySelectAllAndDelete)
    ->ArgNames({"clips", "searched"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Their stores' folders go with them, while the application is still there.
    morvel::BenchHistories<morvel::History>::clear();
    return 0;
}
