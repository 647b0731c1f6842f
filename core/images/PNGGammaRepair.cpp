/*
 * Walks a PNG's chunks in order to find a gAMA chunk to cut out, then joins the bytes on either
 * side of it. needsRepair and repaired both rely on gammaChunkRange, so they agree on which data
 * qualifies.
 */
#include "core/images/PNGGammaRepair.h"

#include <cstdint>

namespace morvel {

namespace {

std::uint32_t bigEndian32(std::string_view data, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and spoil the higher
        // bits.
        value = value << 8 | static_cast<unsigned char>(data[at + i]);
    }
    return value;
}

}

bool PNGGammaRepair::isPNG(std::string_view data) { return data.starts_with(signature); }

std::optional<std::pair<std::size_t, std::size_t>> PNGGammaRepair::gammaChunkRange(std::string_view data)
{
    if (!isPNG(data)) {
        return std::nullopt;
    }
    // 64-bit offsets: o + 12 + L cannot overflow with L below 2^31.
    std::uint64_t offset = signature.size();
    while (true) {
        if (data.size() < offset + 8) {
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian32(data, offset);
        if (length >= 0x80000000u) {
            return std::nullopt;
        }
        const std::string_view type = data.substr(offset + 4, 4);
        // length counts only the chunk's data; the 12 covers the length field, the type and the
        // CRC, four bytes each.
        const std::uint64_t end = offset + 12 + length;
        if (data.size() < end) {
            return std::nullopt;
        }
        if (type == "IDAT") {
            return std::nullopt;
        }
        if (type == "gAMA" && length == 4) {
            break;
        }
        offset = end;
    }
    // The first four-byte gAMA chunk settles the answer, whatever its value.
    if (bigEndian32(data, offset + 8) <= 100000) {
        return std::nullopt;
    }
    return std::pair<std::size_t, std::size_t>(offset, offset + 16);
}

bool PNGGammaRepair::needsRepair(std::string_view data) { return gammaChunkRange(data).has_value(); }

std::optional<std::string> PNGGammaRepair::repaired(std::string_view data)
{
    const auto range = gammaChunkRange(data);
    if (!range) {
        return std::nullopt;
    }
    // Each chunk carries its own CRC, so the others stay valid without this one.
    std::string result(data.substr(0, range->first));
    result += data.substr(range->second);
    return result;
}

}
