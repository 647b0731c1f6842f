#pragma once
#include <optional>
#include <vector>

#include "core/base/Geometry.h"
#include "core/hover/ZonePlacement.h"

namespace morvel {

// The strip along a screen's top edge where resting the pointer opens the popup. Global screen
// space with y growing upward: the screen's top edge is its maxY. Screens without a notch (every
// screen on Linux) get a virtual one at the top centre.
struct NotchZone {
    // A closed x-range, lower <= upper.
    struct Span {
        double lower = 0;
        double upper = 0;
        bool operator==(const Span&) const = default;
    };

    static constexpr double sideWidth = 60;
    static constexpr double notchGap = 4;
    static constexpr double virtualNotchWidth = 200;

    Rect screen;
    double width = 0;   // of the middle zone
    double height = 0;  // depth, down from the top edge
    ZonePlacement placement = ZonePlacement::middle;
    std::optional<Span> notch;

    Span notchSpan() const;
    std::vector<Rect> rects() const;
    Rect rect() const;  // the first of rects, or the zero rectangle
    bool contains(Point point) const;

    // The notch's x-span from the two areas the system reports beside the camera housing, given
    // either in global coordinates or relative to the screen.
    static std::optional<Span> notchSpan(const Rect& screen, const std::optional<Rect>& left,
                                         const std::optional<Rect>& right);

    bool operator==(const NotchZone&) const = default;
};

}
