#pragma once
#include <optional>

#include "core/base/Geometry.h"
#include "core/notes/JotCorner.h"

namespace morvel {

// Origins of the jot panel on a screen's visible frame (y-up). A fraction places the panel
// within the room it can move in: (0, 0) bottom-left, (1, 1) top-right.
struct JotPlacement {
    static constexpr double travel = 14.0;
    static constexpr Size defaultPanel{271, 93};
    static constexpr double defaultMargin = 10.0;

    static Point origin(JotCorner corner, Size panel, const Rect& visibleFrame, double margin,
                        std::optional<Point> customFraction);
    static Point origin(Point fraction, Size panel, const Rect& visibleFrame);
    static Point fraction(Point origin, Size panel, const Rect& visibleFrame);
    // Offset along y the slide-in starts from: negative from above, positive from below.
    static double slideOffset(JotCorner corner);
    static double slideOffset(Point origin, Size panel, const Rect& visibleFrame);
};

}
