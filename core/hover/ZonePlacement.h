#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// Where the top-edge hover zone lies on a screen.
enum class ZonePlacement { middle, leftOfNotch, rightOfNotch, bothSides };

const std::array<ZonePlacement, 4>& allZonePlacements();
std::string_view toString(ZonePlacement placement);
std::optional<ZonePlacement> zonePlacementFromString(std::string_view text);
std::string_view title(ZonePlacement placement);
bool usesSides(ZonePlacement placement);

}
