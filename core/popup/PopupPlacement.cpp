/*
 * Finds the cursor's screen, places the panel on it and tells whether a frame has moved from its
 * place.
 */
#include "core/popup/PopupPlacement.h"

#include <cmath>

namespace morvel {

std::optional<std::size_t> PopupPlacement::screenIndex(Point cursor, const std::vector<Rect>& screenFrames)
{
    for (std::size_t i = 0; i < screenFrames.size(); ++i) {
        const Rect& f = screenFrames[i];
        if (cursor.x >= f.minX() && cursor.x <= f.maxX() && cursor.y >= f.minY() && cursor.y <= f.maxY())
            return i;
    }
    return std::nullopt;
}

Point PopupPlacement::origin(const Rect& screen, Size size)
{
    // A 760 by 340 panel on a 1920 by 1080 screen at the zero point gets (580, 740).
    return {screen.midX() - size.width / 2, screen.maxY() - size.height};
}

bool PopupPlacement::isDisplaced(const Rect& frame, Point expectedOrigin, double tolerance)
{
    return std::abs(frame.minX() - expectedOrigin.x) > tolerance
           || std::abs(frame.minY() - expectedOrigin.y) > tolerance;
}

}
