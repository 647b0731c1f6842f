#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvel {

// The colour a colour clip's hexadecimal text names, for its swatch.
struct LibraryColor {
    // An opaque sRGB colour, one byte a channel.
    struct RGB {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool operator==(const RGB&) const = default;
    };

    // "#" marks at either end are dropped; the rest is three or six hexadecimal digits, which may
    // follow one "+" (or one "-" before digits that are all zero). Nothing else is a colour: white
    // space is not trimmed.
    static std::optional<RGB> fromHex(std::string_view text);
};

}
