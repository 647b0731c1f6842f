#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// Where the jot panel (and the sequential-paste panel) shows up. Stored as its raw value.
enum class JotCorner { topLeft, topCenter, topRight, bottomLeft, bottomRight, custom };

inline constexpr std::array<JotCorner, 6> allJotCorners = {JotCorner::topLeft,     JotCorner::topCenter,
                                                           JotCorner::topRight,    JotCorner::bottomLeft,
                                                           JotCorner::bottomRight, JotCorner::custom};

std::string_view toString(JotCorner corner);
std::optional<JotCorner> jotCornerFromString(std::string_view text);
std::string_view label(JotCorner corner);

}
