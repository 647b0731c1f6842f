/*
 * Turns a picture's two sides into one short text and back, refusing in both directions a side
 * that is not above zero.
 */
#include "core/store/PixelSize.h"

#include <charconv>

namespace morvel {

namespace {
std::optional<int> positive(std::string_view digits)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character it cannot use, so the check on the end refuses
    // "12px". An empty side or one too large for int comes back as an error.
    if (error != std::errc() || end != digits.data() + digits.size() || value <= 0)
        return std::nullopt;
    return value;
}
}

std::optional<std::string> PixelSize::encode(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<PixelSize> PixelSize::decode(std::string_view text)
{
    const auto cross = text.find('x');
    if (cross == std::string_view::npos)
        return std::nullopt;
    const auto width = positive(text.substr(0, cross));
    // A second cross stays in this part: "3x4x5" leaves "4x5", which positive() refuses.
    const auto height = positive(text.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    return PixelSize{*width, *height};
}

}
