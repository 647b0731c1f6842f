/*
 * Condenses a text into a 64-bit set by OR-ing one table entry per byte. The table is filled at
 * compile time from the same slot function that tells own bits from shared ones, so the two agree.
 */
#include "core/search/ByteMask.h"

#include <array>

namespace morvel {

namespace {

constexpr int ownBits = 26 + 10;

// The bit of its own of a small letter or digit; -1 for any other byte.
constexpr int ownSlot(int byte)
{
    if (byte >= 'a' && byte <= 'z')
        return byte - 'a';
    if (byte >= '0' && byte <= '9')
        return 26 + byte - '0';
    return -1;
}

constexpr std::array<std::uint64_t, 256> bits = [] {
    std::array<std::uint64_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const int own = ownSlot(byte);
        // Shared bytes land in bits 36 to 63: a space, 32, gets 36 + 32 % 28 = 40.
        table[static_cast<std::size_t>(byte)] = std::uint64_t{1} << (own >= 0 ? own : ownBits + byte % (64 - ownBits));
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

bool ByteMask::isOwn(unsigned char byte) { return ownSlot(byte) >= 0; }

}
