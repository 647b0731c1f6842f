/*
 * Times the in-memory work of sync: applying operations to a replica, receiving a batch from
 * another one, working out changes against a local history, and a round trip through JSON. The
 * helpers make a synthetic history and five pinboards, and SyncDiff turns these into the
 * operations that fill the replicas. Input is built ahead of the timed loops, except for the
 * pinboards that applyChanges makes anew in each pass.
 */
#include "core/sync/SyncApply.h"
#include "core/sync/SyncDiff.h"
#include "core/sync/sealing/SyncHash.h"
#include "core/sync/SyncReplica.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace morvel;

namespace {

// Puts `n` in the first group and `kind` in the last, both in hexadecimal: uuid(10, 1) gives
// 0000000A-0000-4000-8000-000000000001. Clips use kind 1 and pinboards kind 2, so clip 3 and board
// 3 still have different ids.
std::string uuid(int n, int kind)
{
    // 36 characters (8, 4, 4, 4 and 12 digits with four hyphens) and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", n, kind);
    return text;
}

// A history of `count` clips, a tenth of them on one of five pinboards.
std::vector<SyncClipSnapshot> history(int count)
{
    std::vector<SyncClipSnapshot> clips;
    clips.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SyncClipSnapshot s;
        s.id = uuid(i, 1);
        s.kind = "text";
        s.category = "text";
        // The number makes each text different, and the hash below with it, so no two clips of one
        // history pass for copies of each other.
        s.text = std::make_shared<const OwnedText>("clip number " + std::to_string(i));
        s.capturedAt = 700000000.0 + i;
        s.lastUsedAt = s.capturedAt;
        s.contentHash = SyncHash::ofText(s.text->view());
        if (i % 10 == 0)
            s.pinboardID = uuid(i % 5, 2);
        clips.push_back(std::move(s));
    }
    return clips;
}

// The ids come from the same uuid(i, 2) as the pinboardID in history, so a pinned clip refers to a
// board of this list.
std::vector<SyncPinboardSnapshot> pinboards()
{
    std::vector<SyncPinboardSnapshot> boards;
    for (int i = 0; i < 5; ++i)
        boards.push_back({uuid(i, 2), "Board " + std::to_string(i), i, 700000000.0});
    return boards;
}

void firstDiffIntoEmptyReplica(benchmark::State& state)
{
    const auto clips = history(static_cast<int>(state.range(0)));
    // Made once before the loop, so the figure covers applying the operations and not the diff
    // itself.
    const auto operations = [&] {
        auto ops = SyncDiff::clips({}, clips, {}, SyncScope::everything, false);
        auto boardOps = SyncDiff::pinboards({}, pinboards());
        ops.insert(ops.end(), boardOps.begin(), boardOps.end());
        return ops;
    }();
    for (auto _ : state) {
        // A new replica for each pass: a reused one would already hold everything from the second
        // pass on. Making and destroying it is part of the measured time.
        SyncReplica replica("DEVICE");
        replica.apply(operations, 734000000);
        benchmark::DoNotOptimize(replica.pending().size());
    }
}

void receiveBatch(benchmark::State& state)
{
    const auto clips = history(static_cast<int>(state.range(0)));
    SyncReplica sender("SENDER");
    sender.apply(SyncDiff::clips({}, clips, {}, SyncScope::everything, false), 734000000);
    sender.apply(SyncDiff::pinboards({}, pinboards()), 734000000);
    // Taken once and received again in every pass; the receiving replica has another device name
    // and starts empty.
    const auto batch = sender.takeOutgoing();
    for (auto _ : state) {
        SyncReplica replica("DEVICE");
        replica.receive(batch);
        benchmark::DoNotOptimize(replica.records().size());
    }
}

// Every clip arrives twice under another id (the same copy made on two devices): settle resolves them all.
void receiveBatchOfDuplicates(benchmark::State& state)
{
    // Halved because the copies double it again: an argument of 10000 makes 5000 clips and 5000
    // copies.
    auto clips = history(static_cast<int>(state.range(0)) / 2);
    // A separate list, since appending to `clips` while looping over it would invalidate the
    // loop's iterators.
    const auto copies = clips;
    for (auto copy : copies) {
        // Index 9 is the first digit after the first hyphen, which uuid leaves at 0 for every
        // clip. The new id therefore matches no original, while text, hash and times stay equal.
        copy.id[9] = '1';
        clips.push_back(std::move(copy));
    }
    SyncReplica sender("SENDER");
    sender.apply(SyncDiff::clips({}, clips, {}, SyncScope::everything, false), 734000000);
    const auto batch = sender.takeOutgoing();
    for (auto _ : state) {
        SyncReplica replica("DEVICE");
        replica.receive(batch);
        benchmark::DoNotOptimize(replica.pending().size());
    }
}

void applyChanges(benchmark::State& state)
{
    const auto clips = history(static_cast<int>(state.range(0)));
    SyncReplica replica("DEVICE");
    replica.apply(SyncDiff::clips({}, clips, {}, SyncScope::everything, false), 734000000);
    std::vector<SyncRecord> records;
    // The replica keeps its records keyed; only the values are copied out, before the timing
    // starts.
    for (const auto& entry : replica.records())
        records.push_back(entry.second);
    for (auto _ : state)
        benchmark::DoNotOptimize(SyncApply::changes(records, clips, pinboards()).size());
}

// The replica is written to the sync state file at every flush.
void replicaJson(benchmark::State& state)
{
    const auto clips = history(static_cast<int>(state.range(0)));
    SyncReplica replica("DEVICE");
    replica.apply(SyncDiff::clips({}, clips, {}, SyncScope::everything, false), 734000000);
    size_t bytes = 0;
    for (auto _ : state) {
        // Both directions count in one figure: building the JSON, printing it, parsing the text
        // and reading a replica back.
        const std::string text = replica.toJson().dump();
        bytes = text.size();
        benchmark::DoNotOptimize(SyncReplica::fromJson(nlohmann::json::parse(text)).ok());
    }
    // The size from the last pass; the replica doesn't change between passes.
    state.counters["jsonBytes"] = static_cast<double>(bytes);
}

}

BENCHMARK(firstDiffIntoEmptyReplica)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(receiveBatch)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(receiveBatchOfDuplicates)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(applyChanges)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(replicaJson)->Arg(10000)->Unit(benchmark::kMillisecond);
