#include "core/search/ByteMask.h"

#include <array>

namespace morvel {

namespace {

constexpr int ownBits = 26 + 10;

constexpr std::array<std::uint64_t, 256> bits = [] {
    std::array<std::uint64_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int slot = ownBits + byte % (64 - ownBits);
        if (byte >= 'a' && byte <= 'z')
            slot = byte - 'a';
        else if (byte >= '0' && byte <= '9')
            slot = 26 + byte - '0';
        table[static_cast<std::size_t>(byte)] = std::uint64_t{1} << slot;
    }
    return table;
}();

}

std::uint64_t ByteMask::of(std::string_view text)
{
    std::uint64_t mask = 0;
    for (const char c : text)
        mask |= bits[static_cast<unsigned char>(c)];
    return mask;
}

std::uint64_t ByteMask::bit(unsigned char byte) { return bits[byte]; }

bool ByteMask::isOwn(unsigned char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'); }

}
