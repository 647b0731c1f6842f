/*
 * Measures both directions of the bridge protocol: reassembling frames from a byte stream that
 * arrives in 64 KiB reads, and splitting a large reply into messages. The reading side is timed
 * with one large frame and with many tiny ones, next to a plain copy that shows the least such
 * work can cost. Input is built before the timed loops, and a fresh reader per iteration keeps
 * buffered bytes from carrying over.
 */
#include <benchmark/benchmark.h>

#include "core/bridge/BridgeProtocol.h"

namespace morvel {
namespace {

// A frame of `bytes` payload bytes fed in 64 KiB reads, as the server and the host read.
void BM_FrameReaderLargeFrame(benchmark::State& state)
{
    const std::string stream = BridgeProtocol::frame(std::string(std::size_t(state.range(0)), 'x'));
    for (auto _ : state) {
        BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
        std::size_t delivered = 0;
        // substr shortens the last piece to what is left, so the stream length need not be a
        // multiple of 65536.
        for (std::size_t i = 0; i < stream.size(); i += 65536) {
            auto result = reader.append(std::string_view(stream).substr(i, 65536));
            for (const auto& payload : result.payloads)
                delivered += payload.size();
        }
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
}
// Runs at 1, 4, 16 and 64 MiB; time growing faster than the size would point to repeated copying.
BENCHMARK(BM_FrameReaderLargeFrame)->RangeMultiplier(4)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond);

// The floor for the above: the same bytes appended in 64 KiB pieces to a fresh buffer.
void BM_CopyInReadsBaseline(benchmark::State& state)
{
    // The 4 extra bytes match what framing adds to the payload, so both benchmarks move the same
    // amount.
    const std::string stream(std::size_t(state.range(0)) + 4, 'x');
    for (auto _ : state) {
        std::string copy;
        // Reserving up front leaves out the cost of regrowing the buffer.
        copy.reserve(stream.size());
        for (std::size_t i = 0; i < stream.size(); i += 65536)
            copy.append(std::string_view(stream).substr(i, 65536));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
}
BENCHMARK(BM_CopyInReadsBaseline)->RangeMultiplier(4)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond);

// Many small frames per read: compaction must stay linear.
void BM_FrameReaderSmallFrames(benchmark::State& state)
{
    std::string stream;
    while (stream.size() < (16u << 20))
        stream += BridgeProtocol::frame(R"({"id":"1","op":"hello"})");
    for (auto _ : state) {
        BridgeProtocol::FrameReader reader(BridgeProtocol::maxFrameBytes);
        std::size_t frames = 0;
        // Reads do not line up with frames. A frame here is 27 bytes, 23 of them payload, so the
        // first read brings 2,427 whole frames and 7 bytes of the next, which the reader must keep
        // for the following call.
        for (std::size_t i = 0; i < stream.size(); i += 65536)
            frames += reader.append(std::string_view(stream).substr(i, 65536)).payloads.size();
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
}
BENCHMARK(BM_FrameReaderSmallFrames)->Unit(benchmark::kMillisecond);

// Builds a JSON reply slightly shorter than the requested size. The size must be at least 30,
// since the subtraction in the loop is unsigned and would wrap to a huge limit.
std::string replyOf(std::size_t bytes, bool mixedText)
{
    // A background-removed picture (base64) or recognised text in several scripts.
    const std::string unit =
        mixedText ? "Caf\xc3\xa9 \xd0\x9c\xd0\xb8\xd1\x80 \xe6\x97\xa5\xe6\x9c\xac line\\n " : "iVBORw0KGgo+/AAA";
    std::string text;
    text.reserve(bytes);
    while (text.size() + unit.size() < bytes - 30)
        text += unit;
    return R"({"id":"7","image":")" + text + "\"}";
}

void BM_ChunkReply(benchmark::State& state)
{
    // range(0) counts MiB, so 30 becomes 31,457,280 bytes.
    const std::string reply = replyOf(std::size_t(state.range(0)) << 20, state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BridgeProtocol::messages(reply, "7", BridgeProtocol::maxReplyBytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(reply.size()));
}
BENCHMARK(BM_ChunkReply)->ArgsProduct({{30}, {0, 1}})->ArgNames({"MiB", "mixed"})->Unit(benchmark::kMillisecond);

}
}
