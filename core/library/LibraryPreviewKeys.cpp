/*
 * Maps key codes to arrows and arrows to a step of one clip.
 */
#include "core/library/LibraryPreviewKeys.h"

namespace morvel {

std::optional<LibraryPreviewKeys::Arrow> LibraryPreviewKeys::arrow(std::uint16_t keyCode)
{
    if (keyCode < 123 || keyCode > 126)
        return std::nullopt;
    // The cast holds because Arrow's values fill 123 to 126 without a gap.
    return static_cast<Arrow>(keyCode);
}

std::optional<int> LibraryPreviewKeys::step(Arrow arrow, bool isLarge, bool isList)
{
    const bool backward = arrow == Arrow::left || arrow == Arrow::up;
    const bool vertical = arrow == Arrow::up || arrow == Arrow::down;
    // In the large preview all four arrows step.
    if (!isLarge && isList != vertical)
        return std::nullopt;  // the list steps up and down, the board sideways
    return backward ? -1 : 1;
}

}
