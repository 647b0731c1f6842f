#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvel {

// The one reader of colour literals for display: "#" characters stripped from both ends, then
// exactly 3 or 6 hexadecimal digits (3 are doubled). Nothing else is read: no alpha, no names,
// no functions, no surrounding white space. The result is opaque sRGB.
struct HexColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static std::optional<HexColor> parse(std::string_view text);

    bool operator==(const HexColor&) const = default;
};

}
