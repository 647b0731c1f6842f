/*
 * Converts placements to and from text using one table of names and one of titles. Parsing reads
 * the names alone, so the titles can be reworded freely.
 */
#include "core/hover/ZonePlacement.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using Z = ZonePlacement;

constexpr EnumNames<Z, 4> names{{
    {Z::middle, "middle"},
    {Z::leftOfNotch, "leftOfNotch"},
    {Z::rightOfNotch, "rightOfNotch"},
    {Z::bothSides, "bothSides"},
}};

constexpr EnumNames<Z, 4> titles{{
    {Z::middle, "Middle"},
    {Z::leftOfNotch, "Left of center"},
    {Z::rightOfNotch, "Right of center"},
    {Z::bothSides, "Both sides"},
}};

// Taken from names, so the order of that table is the order allZonePlacements returns.
constexpr auto cases = casesOf(names);

}

const std::array<ZonePlacement, 4>& allZonePlacements() { return cases; }
std::string_view toString(ZonePlacement placement) { return nameOf(names, placement); }
std::optional<ZonePlacement> zonePlacementFromString(std::string_view text) { return caseNamed(names, text); }
std::string_view title(ZonePlacement placement) { return nameOf(titles, placement); }
// Any placement added later counts as using the sides unless this test changes.
bool usesSides(ZonePlacement placement) { return placement != Z::middle; }

}
