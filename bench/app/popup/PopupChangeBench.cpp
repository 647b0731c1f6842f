// The popup's search and strip over a full history while the store changes under the shown popup,
// without a window: the main thread's time on one change (a copy, a clip copied again, a pin, a
// delete from the middle), with every clip shown, under a search or under a pill (the texts).
// A search's strip rows are graded on the calling thread, as the popup does after a change.
//   bench_app_popup_changes [--benchmark_filter=...]
// "change_cpu_ms" is the main thread's CPU time per change, which the machine's load does not
// stretch; the figure to keep under a frame (16 ms) at a million clips.
#include "bench/MachineLoad.h"
#include "bench/app/BenchHistories.h"
#include "bench/app/BenchPopupServices.h"
#include "app/popup/ClipboardPopupView.h"
#include "app/popup/PopupSearch.h"
#include "app/store/ClipboardStore.h"
#include "platform/testing/MemoryClipboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace morvel {
namespace {

using Clock = std::chrono::steady_clock;

// What the popup shows, by the cases' "shown": every clip, a search, or the texts' pill.
enum Shown : std::int64_t { everyClip, searched, texts };

double threadCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// One history per size, kept for every case until the benchmarks are done.
struct History {
    explicit History(int clips)
        : history(BenchStore<MemoryClipboard>::mixedClips(clips))
        , ground(history)
        , view(ground.popup, false, 0)
    {
        view.cameOnScreen();
        store().createPinboard("Bench");
    }

    ClipboardStore& store() { return *history.store; }
    PopupSearch& search() { return *view.search(); }

    void show(std::int64_t shown)
    {
        search().setSearchText(shown == searched ? QStringLiteral("invoice") : QString());
        search().setSelectedCategory(shown == texts ? ClipCategory::text : ClipCategory::all);
        search().finishStrip();
        QCoreApplication::processEvents();
    }

    BenchStore<MemoryClipboard> history;
    BenchPopupServices ground;
    ClipboardPopupView view;
    int changes = 0;
};

History& history(int clips) { return BenchHistories<History>::of(clips); }

// Each iteration's time is the change's call, with everything it starts on the main thread at once;
// the strip's rows are then finished (not counted).
template <class Change>
void measureChanges(benchmark::State& state, Change change)
{
    History& h = history(static_cast<int>(state.range(0)));
    h.show(state.range(1));
    double cpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuBefore = threadCpuMs();
        change(h);
        cpu += threadCpuMs() - cpuBefore;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        h.search().finishStrip();
        QCoreApplication::processEvents();
    }
    state.counters["change_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["rows"] = h.search().filteredModel()->count();
    h.show(everyClip);
}

// A text copied: a new clip at the front.
void BM_PopupCopy(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        h.store().addText("invoice copied " + std::to_string(++h.changes), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt);
    });
}

// A text from the middle of the history copied again: it moves to the front.
void BM_PopupCopyAgain(benchmark::State& state)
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
void BM_PopupPin(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        const ClipList& items = h.store().items();
        h.store().setPinboard(std::string("Bench"), items[items.size() / 2 + static_cast<std::size_t>(h.changes++)].id);
    });
}

// A clip from the middle of the history deleted.
void BM_PopupDeleteOlder(benchmark::State& state)
{
    measureChanges(state, [](History& h) {
        const ClipList& items = h.store().items();
        h.store().remove(items[items.size() / 2].id);
    });
}

#define CHANGE_CASES(name)                                                                                             \
    BENCHMARK(name)                                                                                                    \
        ->ArgNames({"clips", "shown"})                                                                                 \
        ->ArgsProduct({{10000, 100000, 1000000}, {everyClip, searched, texts}})                                        \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(5)

CHANGE_CASES(BM_PopupCopy);
CHANGE_CASES(BM_PopupCopyAgain);
CHANGE_CASES(BM_PopupPin);
CHANGE_CASES(BM_PopupDeleteOlder);

}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    morvel::BenchHistories<morvel::History>::clear();
    return 0;
}
