#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvel {

// The three-byte sequences a long text holds, hashed into a set of bits: a needle holding a
// sequence the text lacks occurs nowhere in it, which rules out most absent phrases without
// reading the text. Never wrong about absence; now and then says "maybe" of an absent needle.
class TrigramFilter {
public:
    // About one bit per byte of `text`, from 4,096 to 1,048,576 bits.
    explicit TrigramFilter(std::string_view text);
    // An empty filter of `bits` bits (a power of two, from 512 to 1,048,576, as asked), that texts
    // are added to one by one: a filter of many texts, none of the sequences that would run from one
    // into the next.
    static TrigramFilter ofBits(std::size_t bits);
    void add(std::string_view text);

    // False only when `needle` surely occurs nowhere in the text; true for a needle under three
    // bytes.
    bool mayContain(std::string_view needle) const;

    std::size_t bytes() const { return words_.size() * sizeof(std::uint64_t); }

private:
    TrigramFilter() = default;
    void setBits(std::size_t bits);
    template <typename Visit>
    bool eachSlot(std::string_view text, Visit visit) const;

    std::vector<std::uint64_t> words_;
    int shift_ = 32;
};

}
