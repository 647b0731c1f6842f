/*
 * Maps each run of three consecutive bytes to one bit of a power-of-two table. Adding a text sets
 * bits and a query tests them through the same slot walk, so both agree on positions. The table
 * must be sized before either runs, because the walk uses the shift set then.
 */
#include "core/search/TrigramFilter.h"

#include <algorithm>
#include <bit>

namespace morvel {

namespace {

constexpr std::size_t kFewestBits = 4096;
constexpr std::size_t kFewestAskedBits = 512;
constexpr std::size_t kMostBits = 1U << 20;

}

// Calls `visit` with the slot of each three-byte sequence of `text` in turn while it says go on;
// whether it said so to the end.
template <typename Visit>
bool TrigramFilter::eachSlot(std::string_view text, Visit visit) const
{
    std::uint32_t trigram = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        trigram = ((trigram << 8) | static_cast<unsigned char>(text[i])) & 0xFFFFFFU;
        // The first two bytes only fill the window, so a shorter text visits nothing and returns
        // true.
        if (i >= 2 && !visit((trigram * 0x9E3779B1U) >> shift_))
            return false;
    }
    return true;
}

TrigramFilter::TrigramFilter(std::string_view text)
{
    setBits(std::clamp(std::bit_ceil(std::max<std::size_t>(text.size(), 1)), kFewestBits, kMostBits));
    add(text);
}

TrigramFilter TrigramFilter::ofBits(std::size_t bits)
{
    TrigramFilter filter;
    filter.setBits(std::clamp(std::bit_ceil(std::max<std::size_t>(bits, 1)), kFewestAskedBits, kMostBits));
    return filter;
}

void TrigramFilter::setBits(std::size_t bits)
{
    // With 4,096 bits the shift is 20, leaving the product's top 12 bits: slots 0 to 4,095.
    shift_ = 32 - std::countr_zero(bits);
    words_.assign(bits / 64, 0);
}

void TrigramFilter::add(std::string_view text)
{
    eachSlot(text, [this](std::uint32_t at) {
        words_[at >> 6] |= std::uint64_t{1} << (at & 63);
        return true;
    });
}

bool TrigramFilter::mayContain(std::string_view needle) const
{
    return eachSlot(needle, [this](std::uint32_t at) { return (words_[at >> 6] >> (at & 63) & 1) != 0; });
}

}
