/*
 * Converts corners to their stored names and back, and to the labels the user reads, through two
 * separate tables.
 */
#include "core/notes/JotCorner.h"

#include "core/base/NamedEnum.h"

namespace morvel {

namespace {

using J = JotCorner;

constexpr EnumNames<J, 6> names{{
    {J::topLeft, "topLeft"},
    {J::topCenter, "topCenter"},
    {J::topRight, "topRight"},
    {J::bottomLeft, "bottomLeft"},
    {J::bottomRight, "bottomRight"},
    {J::custom, "custom"},
}};

// Kept apart from names, so wording can change here without touching stored values.
constexpr EnumNames<J, 6> labels{{
    {J::topLeft, "Top Left"},
    {J::topCenter, "Center, from the top"},
    {J::topRight, "Top Right"},
    {J::bottomLeft, "Bottom Left"},
    {J::bottomRight, "Bottom Right"},
    {J::custom, "Custom"},
}};

// Stops the build when the names table and allJotCorners differ in cases or order.
static_assert(casesOf(names) == allJotCorners);

}

std::string_view toString(JotCorner corner) { return nameOf(names, corner); }
std::optional<JotCorner> jotCornerFromString(std::string_view text) { return caseNamed(names, text); }
std::string_view label(JotCorner corner) { return nameOf(labels, corner); }

}
