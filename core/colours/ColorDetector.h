#pragma once
#include <string_view>

namespace morvel {

// Whether a text is nothing but a colour literal: "#" with 3, 6 or 8 hex digits, 6 or 8 bare hex
// digits, or an rgb(), rgba(), hsl() or hsla() function (any case).
struct ColorDetector {
    static bool isColor(std::string_view text);
};

}
