#pragma once
#include "core/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// What a mood board reads of an SVG text: the view box to nest it with, the drawing's size for
// the layout, and the markup inside the root element. Attributes are read from the text's head
// (up to its first ">"), as plain substrings.
struct ParsedSVG {
    std::string viewBox;
    Size size;
    std::string inner;

    // Width and height when the head names neither a usable view box nor a size.
    static constexpr double defaultSide = 100;

    static ParsedSVG parse(std::string_view text);
    // The value after `name="` up to the next double quote; nothing without that quote.
    static std::optional<std::string_view> attribute(std::string_view head, std::string_view name);
    // The whole text as one finite decimal number ("1.2.3", "+5", "0x1A" and "48px" are none).
    static std::optional<double> decimal(std::string_view text);

    bool operator==(const ParsedSVG&) const = default;
};

}
