#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace morvel {

// Whether an SVG drawing is icon-sized (at most 512 on its longer side) and roughly square,
// judged from its root element's viewBox or width and height.
struct SVGIconDetector {
    static constexpr std::size_t maxBytes = 20000;

    static bool isIcon(std::string_view svg);
    // (width, height) from the viewBox, else from the width and height attributes.
    static std::optional<std::pair<double, double>> dimensions(std::string_view svg);

    // From the first "<svg" through the next ">" (the whole text without "<svg").
    static std::string_view rootOpenTag(std::string_view svg);
    // The quoted value after `name=` (a plain substring search, double quotes first).
    static std::optional<std::string_view> attribute(std::string_view name, std::string_view tag);
    // Only digits and "." kept, then read as a number ("24px" is 24, "-5" is 5).
    static std::optional<double> number(std::optional<std::string_view> value);
};

}
