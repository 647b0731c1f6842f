/*
 * Gives each corner an identifier that can be parsed back and a separate label for people to read.
 * Rewording a label leaves parsing alone; changing an identifier makes texts written with the old
 * one unreadable.
 */
#include "core/policies/JotCorner.h"

namespace morvel {

std::string_view toString(JotCorner corner)
{
    switch (corner) {
    case JotCorner::topLeft:
        return "topLeft";
    case JotCorner::topCenter:
        return "topCenter";
    case JotCorner::topRight:
        return "topRight";
    case JotCorner::bottomLeft:
        return "bottomLeft";
    case JotCorner::bottomRight:
        return "bottomRight";
    case JotCorner::custom:
        return "custom";
    }
    return {};
}

std::optional<JotCorner> jotCornerFromString(std::string_view text)
{
    // Depends on allJotCorners listing the corner. The comparison is exact, so "topLeft" parses
    // while the label "Top Left" gives nothing.
    for (JotCorner corner : allJotCorners) {
        if (toString(corner) == text)
            return corner;
    }
    return std::nullopt;
}

std::string_view label(JotCorner corner)
{
    switch (corner) {
    case JotCorner::topLeft:
        return "Top Left";
    case JotCorner::topCenter:
        return "Center, from the notch";
    case JotCorner::topRight:
        return "Top Right";
    case JotCorner::bottomLeft:
        return "Bottom Left";
    case JotCorner::bottomRight:
        return "Bottom Right";
    case JotCorner::custom:
        return "Custom";
    }
    return {};
}

}
