#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace morvel {

// Finds a PNG whose gAMA chunk, ahead of the image data, stores a gamma above 1.0 (a value above
// 100000) and removes that chunk; the other chunks are copied unchanged.
struct PNGGammaRepair {
    static constexpr std::string_view signature{"\x89PNG\r\n\x1A\n", 8};

    static bool isPNG(std::string_view data);
    static bool needsRepair(std::string_view data);
    // The data without the offending chunk; nothing when no repair is needed.
    static std::optional<std::string> repaired(std::string_view data);
    // Byte offsets [first, second) of the whole chunk to remove (length, type, data and CRC).
    static std::optional<std::pair<std::size_t, std::size_t>> gammaChunkRange(std::string_view data);
};

}
