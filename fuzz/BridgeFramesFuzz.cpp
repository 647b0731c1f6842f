// The bridge's frame reader over a byte stream cut into arbitrary pieces: the pieces must give the
// payloads one whole append gives, and a stream one append refuses must be refused in pieces too.
#include "core/bridge/BridgeFrameReader.h"
#include "fuzz/FuzzInput.h"

#include <string>
#include <vector>

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    // Small limits reach the refusal path; the first byte picks one.
    const std::int64_t limit = input.byte() % 64;
    const std::uint8_t cut = input.byte();
    const std::string_view stream = input.rest();

    BridgeFrameReader whole(limit);
    const auto once = whole.append(stream);

    BridgeFrameReader pieces(limit);
    std::vector<std::string> payloads;
    bool refused = false;
    std::size_t step = cut % 7 + 1;
    for (std::size_t at = 0; at < stream.size() && !refused; at += step, step = step % 7 + 1) {
        auto result = pieces.append(stream.substr(at, step));
        for (const auto& payload : result.payloads)
            fuzzCheck(static_cast<std::int64_t>(payload.size()) <= limit, "a payload is longer than the limit");
        if (result.failure) {
            fuzzCheck(result.payloads.empty(), "a refusal came with payloads");
            refused = true;
        }
        payloads.insert(payloads.end(), result.payloads.begin(), result.payloads.end());
    }

    fuzzCheck(once.failure.has_value() == refused, "pieces and one append disagree on refusal");
    if (!refused) {
        fuzzCheck(once.payloads == payloads, "pieces and one append give different payloads");
        fuzzCheck(whole.buffered() == pieces.buffered(), "pieces and one append hold back different bytes");
    }
    return 0;
}
