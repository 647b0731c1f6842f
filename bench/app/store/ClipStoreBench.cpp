#include "bench/ProcessMemory.h"
#include "app/defaults/AppDefaults.h"
#include "app/store/ClipSearch.h"
#include "app/store/ClipSearchIndex.h"
#include "app/store/ClipHistoryLoader.h"
#include "app/store/ClipPlaces.h"
#include "app/store/TextDuplicateIndex.h"
#include "app/store/ClipboardStore.h"
#include "bench/app/MixedClips.h"
#include "core/secrets/SensitiveDataDetector.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/testing/MemoryClipboard.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <optional>
#include <malloc.h>
#include <random>

namespace morvel {
namespace {

// A store folder holding n clips: mostly texts, some pictures, files and videos; or texts only,
// of the lengths people copy.
struct Fixture {
    enum class Clips { mixed, realisticTexts, realisticTextsAsJson };

    explicit Fixture(int n, Clips clips = Clips::mixed) : scheduler(800000000), defaults(file, scheduler)
    {
        for (const char* flag : MixedClips::oneTimeJobsDone)
            defaults.set(flag, true);
        QDir().mkpath(root.path() + "/Morvel");
        auto db = ClipDatabase::open((root.path() + "/Morvel/morvel.store").toStdString());
        if (clips != Clips::mixed) {
            std::mt19937_64 random(3);
            std::vector<std::string> texts;
            for (int i = 0; i < n; ++i)
                texts.push_back(MixedClips::realisticText(random));
            MixedClips::writeTexts(*db, texts, 800000000);
        } else {
            MixedClips::write(*db, n, 800000000);
        }
        db->save();
        // Each text as JSON, the form of stores of the first version (read as they are).
        if (clips == Clips::realisticTextsAsJson) {
            const auto records = db->fetchAll();
            for (auto record : records.value_or(std::vector<ClipRecord>())) {
                const std::string text(ClipContent::decode(record.contentData).value().text());
                record.contentData = nlohmann::json{{"text", {{"_0", text}}}}.dump();
                db->insert(std::move(record));
            }
            db->save();
        }
    }

    std::unique_ptr<ClipboardStore> open(decltype(StoreServices::offMainThread) offMainThread = {})
    {
        StoreServices services{.defaults = defaults,
                               .scheduler = scheduler,
                               .clipboard = clipboard,
                               .supportRoot = root.path(),
                               .temporaryRoot = root.path()};
        services.historyUnlimited = [] { return true; };
        services.systemLog = [](const QString&) {};
        services.offMainThread = std::move(offMainThread);
        return std::make_unique<ClipboardStore>(std::move(services));
    }

    QTemporaryDir root;
    ManualScheduler scheduler;
    MemoryDefaultsFile file;
    AppDefaults defaults;
    MemoryClipboard clipboard;
};

// This process's anonymous memory (heap and the like) in bytes.
double anonymousBytes() { return static_cast<double>(processKilobytes("/proc/self/smaps_rollup", "Anonymous")) * 1024; }
// Resident pages of mapped files (those the kernel can write back and drop).
double fileBytes()
{
    return static_cast<double>(processKilobytes("/proc/self/smaps_rollup", "Rss")) * 1024 - anonymousBytes();
}

void BM_OpenStore(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto store = fixture.open();
        benchmark::DoNotOptimize(store->items().size());
        state.PauseTiming();  // closing is not part of opening
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStore)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening a store of 100,000 texts of the lengths people copy, each kept in its compact form (as it
// is, or deflated from 256 bytes) or, for comparison, as JSON (the form older stores hold).
void BM_OpenStoreOfTexts(benchmark::State& state)
{
    const bool json = state.range(0) == 1;
    Fixture fixture(100000, json ? Fixture::Clips::realisticTextsAsJson : Fixture::Clips::realisticTexts);
    for (auto _ : state) {
        auto store = fixture.open();
        benchmark::DoNotOptimize(store->items().size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStoreOfTexts)->ArgName("json")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The duplicate keys of a history of n texts as the history loader hands them over (its batch
// sizes; random keys, as hashes are).
std::vector<TextDuplicateIndex::Entries> duplicateKeyBatches(std::size_t n)
{
    std::mt19937_64 random(5);
    std::vector<TextDuplicateIndex::Entries> batches;
    for (std::size_t read = 0; read < n;) {
        const std::size_t count = std::min(
            n - read, std::clamp(read / 8, ClipHistoryLoader::batchRecords, ClipHistoryLoader::mostBatchRecords));
        TextDuplicateIndex::Entries& batch = batches.emplace_back();
        for (std::size_t i = 0; i < count; ++i)
            batch.push_back({random(), Uuid::random()});
        TextDuplicateIndex::sort(batch);
        read += count;
    }
    return batches;
}

// Those batches taken into the index, on the main thread.
void BM_DuplicateKeysMerged(benchmark::State& state)
{
    const auto batches = duplicateKeyBatches(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto handed = batches;
        state.ResumeTiming();
        TextDuplicateIndex index;
        for (auto& batch : handed)
            index.merge(std::move(batch));
        benchmark::DoNotOptimize(index.size());
        state.PauseTiming();
        index = {};
        handed = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateKeysMerged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A copy looked up in the index of such a history, once it is in (a thousand copies a time).
void BM_DuplicateKeysLookUp(benchmark::State& state)
{
    TextDuplicateIndex index;
    for (auto& batch : duplicateKeyBatches(static_cast<std::size_t>(state.range(0))))
        index.merge(std::move(batch));
    std::mt19937_64 random(9);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(index.candidates(TextDuplicateIndex::Keys{random(), random()}));
}
BENCHMARK(BM_DuplicateKeysLookUp)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A clip found by its id in a history of n clips read in the loader's batches (one look-up of a
// random clip a time), and the bytes per clip of the table that finds it.
void BM_FindClip(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    ClipList items;
    ClipPlaces places;
    for (std::size_t read = 0; read < n;) {
        const std::size_t count = std::min(
            n - read, std::clamp(read / 8, ClipHistoryLoader::batchRecords, ClipHistoryLoader::mostBatchRecords));
        for (std::size_t i = 0; i < count; ++i)
            items.emplace_back().id = Uuid::random();
        places.appended(items, read);
        read += count;
    }
    std::mt19937_64 random(11);
    for (auto _ : state)
        benchmark::DoNotOptimize(places.find(items, items[random() % n].id));
    state.counters["bytes_per_clip"] = static_cast<double>(places.bytes()) / static_cast<double>(n);
}
BENCHMARK(BM_FindClip)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// What an open store keeps per clip, with a history of n texts of realistic lengths (20 to 2,000
// characters, about 430 on average): the growth of anonymous memory from before opening to after,
// divided by n. bench/app/memory.sh measures the whole program the same way, beside CopyQ.
void BM_MemoryPerClip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Fixture fixture(n, Fixture::Clips::realisticTexts);
    for (auto _ : state) {
        malloc_trim(0);  // what building the fixture freed
        const double before = anonymousBytes();
        auto store = fixture.open();
        const double grown = anonymousBytes() - before;
        state.counters["store_MiB"] = grown / (1024 * 1024);
        state.counters["KiB_per_clip"] = grown / n / 1024;
        benchmark::DoNotOptimize(store->items().size());
    }
}
BENCHMARK(BM_MemoryPerClip)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A text of `megabytes` kept as the watcher hands it over, with 1,000 clips stored: the time of its
// analysis (on another thread in the application), the main thread's time in addText, the time of
// the write that follows (on another thread), and this process's memory at its peak and after, in
// multiples of the text (above what it held before the text was made). The second argument 0: a
// store given no other thread, which writes on the main thread.
void BM_LongTextCapture(benchmark::State& state)
{
    Fixture fixture(1000);
    std::future<void> writing;
    std::function<void()> written;
    decltype(StoreServices::offMainThread) offMainThread;
    if (state.range(1) != 0)
        offMainThread = [&](std::function<void()> work, std::function<void()> then) {
            writing = std::async(std::launch::async, std::move(work));
            written = std::move(then);
        };
    auto store = fixture.open(std::move(offMainThread));
    SensitiveDataDetector::prepare();
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::string line = "a line of a long text that someone copied, with words and numbers 0123456789\n";
    const auto kilobytes = [](const char* field) { return processKilobytes("/proc/self/status", field); };
    const auto since = [](auto start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long long before = kilobytes("VmRSS");
        std::string text = "a long text " + std::to_string(state.iterations()) + "\n";
        text.reserve((megabytes << 20) + line.size());
        while (text.size() < megabytes << 20)
            text += line;
        const double size = static_cast<double>(text.size()) / 1024;
        const auto analysed = std::chrono::steady_clock::now();
        PreparedText prepared = PreparedText::prepare(std::move(text), store->textPages().get());
        state.counters["analysis_ms"] = since(analysed);
        state.counters["analysis_peak_x_text"] = static_cast<double>(kilobytes("VmHWM") - before) / size;
        const auto kept = std::chrono::steady_clock::now();
        store->addText(prepared.text(), std::nullopt, std::nullopt, "Editor", std::nullopt, &prepared);
        state.counters["main_thread_ms"] = since(kept);
        const auto write = std::chrono::steady_clock::now();
        if (writing.valid()) {
            writing.get();
            written();
        }
        state.counters["write_ms"] = since(write);
        prepared = PreparedText();
        malloc_trim(0);
        state.counters["peak_x_text"] = static_cast<double>(kilobytes("VmHWM") - before) / size;
        state.counters["held_x_text"] = static_cast<double>(kilobytes("VmRSS") - before) / size;
    }
}
BENCHMARK(BM_LongTextCapture)->Args({200, 1})->Args({200, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// Rules, detector, duplicate scan, insert and save, with 100,000 clips stored.
void BM_TextCapture(benchmark::State& state)
{
    Fixture fixture(100000);
    auto store = fixture.open();
    SensitiveDataDetector::prepare();  // the rule set decoded; its patterns compile as texts reach them
    std::mt19937_64 random(11);
    std::vector<double> times;
    for (auto _ : state) {
        const std::string text = MixedClips::sentence(random, 20);
        const auto start = std::chrono::steady_clock::now();
        store->addText(text, std::nullopt, std::nullopt, "Editor", std::nullopt);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_TextCapture)->Unit(benchmark::kMillisecond)->Iterations(200);

// One keystroke of the ranked search over 100,000 clips.
void BM_SearchKeystroke(benchmark::State& state)
{
    Fixture fixture(100000);
    auto store = fixture.open();
    const Calendar calendar("UTC", "en_US");
    const char* queries[] = {"i", "in", "inv", "invo", "invoice", "invoice t", "invoice to", "invoice total"};
    std::vector<double> times;
    std::size_t q = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto found = ClipSearch::matchingSearch(store->items(), queries[q++ % std::size(queries)], 800000000, calendar);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(found.size());
    }
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(16);

// The same keystrokes through the index that keeps folded fields between keystrokes (built once
// before the timing starts, as the first keystroke after a change does). Each run of typing starts
// after a change to the list, outside the timing, so its first letter grades every clip and the
// kept matches of earlier runs do not answer it. Argument: 1 with the index's shortcut (kept
// matches of earlier queries), 0 without (every clip graded).
void BM_IndexedSearchKeystroke(benchmark::State& state)
{
    Fixture fixture(100000);
    auto store = fixture.open();
    const Calendar calendar("UTC", "en_US");
    ClipSearchIndex index;
    index.setShortcuts(state.range(0) != 0);
    const char* queries[] = {"i", "in", "inv", "invo", "invoice", "invoice t", "invoice to", "invoice total"};
    std::vector<double> times;
    std::size_t q = 0;
    for (auto _ : state) {
        if (q % std::size(queries) == 0) {
            index.itemsChanged();
            index.matchingSearch(store->items(), "warm", 800000000, calendar);
        }
        const auto start = std::chrono::steady_clock::now();
        auto found = index.matchingSearch(store->items(), queries[q++ % std::size(queries)], 800000000, calendar);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(found.size());
    }
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["median_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_IndexedSearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

// A whole history's first folding, as the popup's showing starts it (and the first keystroke waits
// for): texts of the lengths people copy (second argument 0), or the mixed clips (1: sentences,
// with pictures, files and videos whose fields hold their age); third, 1: the folded blocks kept in
// chunks mapped from the store's folder, as the program does (0: in the heap). Beside the time, the
// CPU of every thread of the process.
void BM_FirstFolding(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)),
                    state.range(1) ? Fixture::Clips::mixed : Fixture::Clips::realisticTexts);
    auto store = fixture.open();
    const Calendar calendar("UTC", "en_US");
    const QString chunkFolder = state.range(2) ? store->dataFolder() : QString();
    std::clock_t cpu = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        ClipSearchIndex index(chunkFolder);
        benchmark::DoNotOptimize(index.snapshot(store->items(), 800000000, calendar)->ready().size());
        cpu += std::clock() - start;
        state.PauseTiming();
        index.letGo(&index);
        malloc_trim(0);  // as the program gives back the pages of a folding let go of
        state.ResumeTiming();
    }
    state.counters["process_cpu_ms"] = 1000.0 * static_cast<double>(cpu) / CLOCKS_PER_SEC / state.iterations();
}
BENCHMARK(BM_FirstFolding)
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The head of a ranking (the strip's 200 rows) of a query that few clips hold as a phrase, over
// a folded history of 100,000 texts of the lengths people copy, with nothing kept from queries
// before: every clip is graded. Argument: 1 as the program runs (on the idle cores too), 0 the
// plain reading on one thread; then how many clips from the top are folded whole (as
// BM_SearchMemoryPerClip: 0 grades every text from its delta).
void BM_RarePhraseHead(benchmark::State& state)
{
    Fixture fixture(100000, Fixture::Clips::realisticTexts);
    auto store = fixture.open();
    const Calendar calendar("UTC", "en_US");
    ClipSearchIndex index;
    index.setShortcuts(state.range(0) != 0);
    index.setWholeClips(static_cast<std::size_t>(state.range(1)));
    const char* queries[] = {"invoice 4", "customer 9", "thanks 7", "report 3", "the of and"};
    std::vector<double> times;
    std::size_t q = 0;
    for (auto _ : state) {
        state.PauseTiming();
        index.itemsChanged();
        const auto snapshot = index.snapshot(store->items(), 800000000, calendar);
        snapshot->ready();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto head = index.rankHead(*snapshot, queries[q++ % std::size(queries)], 200, nullptr);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(head->positions.size());
    }
    std::sort(times.begin(), times.end());
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["median_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_RarePhraseHead)
    ->Args({1, ClipSearchIndex::wholeClips})
    ->Args({0, ClipSearchIndex::wholeClips})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The search's snapshot of the list (taken on the main thread at the first keystroke after any
// change), over a history of 100,000 texts: argument 0, the first (nothing folded yet); 1, after a
// copy came in at the front of a history already folded.
void BM_SearchSnapshot(benchmark::State& state)
{
    Fixture fixture(100000, Fixture::Clips::realisticTexts);
    auto store = fixture.open();
    const Calendar calendar("UTC", "en_US");
    ClipList items = store->items();
    const bool afterCopy = state.range(0) != 0;
    std::mt19937_64 random(11);
    std::optional<ClipSearchIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        if (!afterCopy || !index) {
            index.emplace();
            if (afterCopy)
                index->snapshot(items, 800000000, calendar)->ready();
        }
        ClipItem copy;
        copy.id = Uuid::random(random);
        copy.content = ClipContent::makeText(MixedClips::realisticText(random));
        copy.timestamp = 800000000;
        items.push_front(std::move(copy));
        index->itemsChanged();
        state.ResumeTiming();
        benchmark::DoNotOptimize(index->snapshot(items, 800000000, calendar)->ids.size());
    }
}
BENCHMARK(BM_SearchSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The search's snapshot of the list at the first search after a change of a history of n clips
// (texts of a few words: the snapshot looks at which clips changed, not at their texts), folded
// before: after a copy came in at the front (mode 0), a clip removed halfway down (1), a clip's
// note changed halfway down (2), a clip moved up from halfway down to the front (3, as a copy of
// an older text does); 4, the first snapshot (nothing folded yet, as when the library opens). With
// the third argument 1, the snapshot is told the change by the list's journal, as the store's is.
void BM_SnapshotRefresh(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto mode = state.range(1);
    const bool told = state.range(2) != 0;
    ListJournal journal;
    const Calendar calendar("UTC", "en_US");
    std::mt19937_64 random(5);
    const auto clip = [&random](std::size_t k) {
        ClipItem item;
        item.id = Uuid::random(random);
        item.content = ClipContent::makeText("clip " + std::to_string(k) + " of the history");
        item.timestamp = 800000000 - static_cast<double>(k);
        return item;
    };
    ClipList items;
    for (std::size_t k = 0; k < n; ++k)
        items.push_back(clip(k));
    ClipSearchIndex index;
    index.snapshot(items, 800000000, calendar, told ? &journal : nullptr)->ready();
    std::size_t made = n;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t half = items.size() / 2;
        const auto middle = items.begin() + static_cast<std::ptrdiff_t>(half);
        std::vector<ListJournal::Edit> edits;
        switch (mode) {
        case 0:
            items.push_front(clip(made++));
            edits = {ListJournal::inserted(0)};
            break;
        case 1:
            items.erase(middle);
            edits = {ListJournal::removed(half)};
            break;
        case 2:
            middle->editDetails().note = "note " + std::to_string(made++);
            edits = {ListJournal::changed(half)};
            break;
        case 3: {
            ClipItem moved = std::move(*middle);
            items.erase(middle);
            items.push_front(std::move(moved));
            edits = {ListJournal::removed(half), ListJournal::inserted(0)};
            break;
        }
        default:
            index.letGo(nullptr);
        }
        journal.record(edits, items.size());
        index.itemsChanged();
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.snapshot(items, 800000000, calendar, told ? &journal : nullptr).get());
    }
}
BENCHMARK(BM_SnapshotRefresh)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Where the memory of a shown popup's search goes, per clip of a history of n texts of realistic
// lengths: the store's list (as BM_MemoryPerClip), then the index's look at the list (an entry a
// clip and the snapshot's order), then the folding (each clip's folded fields and where they lie),
// each the growth of anonymous memory once the heaps gave back their free pages, as the popup does.
// Second argument: how many clips from the top are folded whole (the index's own count, or 0: every
// text kept as its delta, as below the top of a larger history); third, 1: the folded blocks kept in
// chunks mapped from the store's folder, as the program does (their pages, apart: folding_file).
void BM_SearchMemoryPerClip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Fixture fixture(n, Fixture::Clips::realisticTexts);
    const Calendar calendar("UTC", "en_US");
    const auto settled = [] {
        malloc_trim(0);
        return anonymousBytes();
    };
    const auto perClip = [n](double bytes) { return bytes / n / 1024; };
    for (auto _ : state) {
        const double empty = settled();
        auto store = fixture.open();
        const double opened = settled();
        double textBytes = 0;
        for (const ClipItem& item : store->items())
            textBytes += static_cast<double>(item.content.text().size());
        ClipSearchIndex index(state.range(2) ? store->dataFolder() : QString());
        index.setWholeClips(static_cast<std::size_t>(state.range(1)));
        const auto snapshot = index.snapshot(store->items(), 800000000, calendar);
        const double looked = settled();
        const double lookedFile = fileBytes();
        benchmark::DoNotOptimize(snapshot->ready().size());
        const double folded = settled();
        state.counters["text_KiB_per_clip"] = perClip(textBytes);
        state.counters["store_KiB_per_clip"] = perClip(opened - empty);
        state.counters["look_KiB_per_clip"] = perClip(looked - opened);
        state.counters["folding_KiB_per_clip"] = perClip(folded - looked);
        state.counters["folding_file_KiB_per_clip"] = perClip(fileBytes() - lookedFile);
        state.counters["shown_KiB_per_clip"] = perClip(folded - empty);
    }
}
BENCHMARK(BM_SearchMemoryPerClip)
    ->Args({100000, ClipSearchIndex::wholeClips, 0})
    ->Args({100000, ClipSearchIndex::wholeClips, 1})
    ->Args({100000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A letter added to the query's last word: only the matches kept from the query before are graded,
// each where that one's phrase was found (scattered over the folded history), or, where it held
// every word, for the last word alone.
void BM_NarrowedKeystroke(benchmark::State& state, const char* before, const char* after)
{
    Fixture fixture(100000);
    auto store = fixture.open();
    const Calendar calendar("UTC", "en_US");
    ClipSearchIndex index;
    std::size_t matched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        index.itemsChanged();
        index.matchingSearch(store->items(), before, 800000000, calendar);
        state.ResumeTiming();
        matched = index.matchingSearch(store->items(), after, 800000000, calendar).size();
    }
    state.counters["matched"] = static_cast<double>(matched);
}
BENCHMARK_CAPTURE(BM_NarrowedKeystroke, oneWord, "custom", "custome")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_NarrowedKeystroke, twoWords, "shipping ad", "shipping add")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_NarrowedKeystroke, secondWord, "invoice", "invoice 4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_NarrowedKeystroke, firstLetter, "warm", "s")->Unit(benchmark::kMillisecond)->Iterations(30);

}
}
