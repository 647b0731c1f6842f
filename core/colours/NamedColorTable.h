#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvel {

// One row of the embedded Name that Color table.
struct NamedColor {
    std::uint32_t rgb;  // red << 16 | green << 8 | blue
    std::string_view name;
};

// The 1566 named colours, in ascending order of their 24-bit value.
std::span<const NamedColor> namedColorTable();

}
