#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "core/base/Geometry.h"

namespace morvel {

// Where the popup opens. Screen space is y-up: a screen's top edge is its maxY.
struct PopupPlacement {
    static constexpr Size panelSize{760, 340};

    // The first screen containing the cursor, edges included.
    static std::optional<std::size_t> screenIndex(Point cursor, const std::vector<Rect>& screenFrames);
    // Bottom-left corner of a panel centred horizontally at the top of `screen`.
    static Point origin(const Rect& screen, Size size);
    static bool isDisplaced(const Rect& frame, Point expectedOrigin, double tolerance);
};

}
