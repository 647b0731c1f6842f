// Relaying one large frame through the host's loops, with the extra memory it takes.
#include "bench/ProcessMemory.h"
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bridge/host/BridgeHost.h"
#include "bridge/host/HostIO.h"

namespace morvel {
namespace {

// Peak resident memory since the last reset, in bytes.
std::int64_t residentPeak() { return processKilobytes("/proc/self/status", "VmHWM") * 1024; }

// VmRSS is what the process holds at this moment, while VmHWM is its high-water mark. The
// benchmark subtracts one from the other to get the growth during a relay.
std::int64_t resident() { return processKilobytes("/proc/self/status", "VmRSS") * 1024; }

// Writing 5 makes the kernel set VmHWM back to the current resident size. The temporary stream is
// destroyed at the end of the statement, so the write has been flushed before the function
// returns.
void resetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// range(0): payload bytes; range(1): 0 for a reply (passed on whole), 1 for a request from a
// known browser (annotated on the way).
void BM_RelayFrame(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    const bool annotate = state.range(1) != 0;
    // The JSON around the filler takes 20 bytes, 18 before it and 2 after, so the payload comes
    // out at exactly range(0) bytes. The size must therefore be at least 20.
    const std::string frame = BridgeProtocol::frame("{\"id\":\"1\",\"data\":\"" + std::string(size - 20, 'x') + "\"}");
    const std::optional<BridgeProtocol::BrowserIdentity> browser =
        annotate ? std::optional(BridgeProtocol::BrowserIdentity{"Chromium", "chromium"}) : std::nullopt;
    std::int64_t extra = 0;
    for (auto _ : state) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        ::fcntl(in[1], F_SETPIPE_SZ, 1 << 20);
        // The frame can be larger than the pipe holds, so writing it on this thread would block
        // before the relay starts to read. Closing the write end afterwards gives the relay its
        // end of input.
        std::thread writer([&] {
            HostIO::writeAll(in[1], frame);
            ::close(in[1]);
        });
        // Keeps the socket empty, since otherwise the relay would block once the socket buffer is
        // full.
        std::thread drain([&] {
            char buffer[65536];
            while (HostIO::readSome(out[1], buffer, sizeof buffer) > 0) {
            }
        });
        state.PauseTiming();
        resetResidentPeak();
        const std::int64_t before = resident();
        state.ResumeTiming();
        if (annotate)
            BridgeHost::relayRequests(in[0], out[0], browser);
        else
            BridgeHost::relayReplies(in[0], out[0]);
        // Keeps the worst iteration, not the average.
        extra = std::max(extra, residentPeak() - before);
        ::close(in[0]);
        ::close(out[0]);
        // Closing out[0] first is what lets drain see the end of the stream; joining before that
        // would wait forever.
        writer.join();
        drain.join();
        ::close(out[1]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(frame.size()));
    state.counters["extra_per_frame"] = double(extra) / double(frame.size());
}
BENCHMARK(BM_RelayFrame)
    ->ArgsProduct({{1 << 20, 16 << 20, 64 << 20}, {0, 1}})
    ->ArgNames({"bytes", "annotated"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}
}
