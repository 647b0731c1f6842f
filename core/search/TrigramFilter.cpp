#include "core/search/TrigramFilter.h"

#include <algorithm>
#include <bit>

namespace morvel {

namespace {

constexpr std::size_t kFewestBits = 4096;
constexpr std::size_t kMostBits = 1U << 20;

}

TrigramFilter::TrigramFilter(std::string_view text)
{
    const std::size_t bits = std::clamp(std::bit_ceil(std::max<std::size_t>(text.size(), 1)), kFewestBits, kMostBits);
    shift_ = 32 - std::countr_zero(bits);
    words_.assign(bits / 64, 0);
    std::uint32_t trigram = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        trigram = ((trigram << 8) | static_cast<unsigned char>(text[i])) & 0xFFFFFFU;
        if (i >= 2) {
            const std::uint32_t at = slot(trigram);
            words_[at >> 6] |= std::uint64_t{1} << (at & 63);
        }
    }
}

bool TrigramFilter::mayContain(std::string_view needle) const
{
    std::uint32_t trigram = 0;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        trigram = ((trigram << 8) | static_cast<unsigned char>(needle[i])) & 0xFFFFFFU;
        if (i >= 2) {
            const std::uint32_t at = slot(trigram);
            if (!(words_[at >> 6] >> (at & 63) & 1))
                return false;
        }
    }
    return true;
}

}
