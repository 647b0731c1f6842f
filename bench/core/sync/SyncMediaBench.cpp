#include "core/sync/sealing/SyncMedia.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace morvel;

namespace {

// A 50 MiB file written in small chunks, so that making it costs no memory.
class LargeFile {
public:
    LargeFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "syncbench.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::ofstream out(plain(), std::ios::binary);
        std::mt19937 rng(1);
        std::string chunk(1 << 20, '\0');
        for (std::int64_t written = 0; written < SyncMedia::maxBytes;
             written += static_cast<std::int64_t>(chunk.size())) {
            for (auto& c : chunk)
                c = static_cast<char>(rng());
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    ~LargeFile() { std::filesystem::remove_all(folder_); }
    std::filesystem::path plain() const { return folder_ / "plain"; }
    std::filesystem::path sealed() const { return folder_ / "sealed"; }
    std::filesystem::path opened() const { return folder_ / "opened"; }

private:
    std::filesystem::path folder_;
};

// Peak resident memory of the process so far, as a multiple of the file; run one benchmark per process
// (--benchmark_filter) for a clean figure.
void reportPeak(benchmark::State& state)
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssPerFile"] =
        static_cast<double>(usage.ru_maxrss) * 1024.0 / static_cast<double>(SyncMedia::maxBytes);
    state.SetBytesProcessed(state.iterations() * SyncMedia::maxBytes);
}

// Argument 1: the padded form keys are made in now; 0: the earlier form, a bare key.
SyncBytes keyFor(const benchmark::State& state)
{
    return state.range(0) == 1 ? SyncMedia::newKey() : SyncCrypto::newKey();
}

void sealFile(benchmark::State& state)
{
    const LargeFile file;
    const SyncBytes key = keyFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(SyncMedia::seal(file.plain(), key, file.sealed()).ok());
    reportPeak(state);
}

void openFile(benchmark::State& state)
{
    const LargeFile file;
    const SyncBytes key = keyFor(state);
    SyncMedia::seal(file.plain(), key, file.sealed());
    for (auto _ : state)
        benchmark::DoNotOptimize(SyncMedia::open(file.sealed(), key, file.opened()).ok());
    reportPeak(state);
}

}

BENCHMARK(sealFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1);
BENCHMARK(openFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1);
