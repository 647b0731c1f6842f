/*
 * Finds the application under a drop point by taking the first eligible window that contains it.
 */
#include "core/paste/DropTargetPolicy.h"

namespace morvel {

std::optional<std::int32_t> DropTargetPolicy::app(Point at, const std::vector<Window>& windows, std::int32_t ownPID)
{
    for (const Window& window : windows) {
        // Skipping our own windows lets the drop reach the application behind them.
        if (window.layer != 0 || window.pid == ownPID)
            continue;
        // Minimum edges inside, maximum edges outside.
        const Rect& f = window.frame;
        if (at.x >= f.minX() && at.x < f.maxX() && at.y >= f.minY() && at.y < f.maxY())
            return window.pid;
    }
    return std::nullopt;
}

}
