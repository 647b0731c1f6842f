/*
 * Turns a corner or a saved fraction into the panel's origin in a visible frame, and an origin
 * back into a fraction. Corner origins apply the margin and are then kept inside the frame, while
 * a custom corner with a fraction uses the fraction overload, which ignores the margin. The slide
 * offsets pick the side the panel enters from.
 */
#include "core/notes/JotPlacement.h"

#include <algorithm>

namespace morvel {

namespace {

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

// Keeps a panel of `length` within [low, high]; pinned to `low` when it does not fit.
double keepInside(double v, double length, double low, double high)
{
    // Checked first because std::clamp needs its lower bound not to exceed the upper one.
    if (low < high - length)
        return std::clamp(v, low, high - length);
    return low;
}

}

Point JotPlacement::origin(JotCorner corner, Size panel, const Rect& f, double margin,
                           std::optional<Point> customFraction)
{
    const double w = panel.width;
    const double h = panel.height;
    // y grows upwards and the origin is the panel's lower edge, so its height comes off too.
    const double top = f.maxY() - h - margin;
    Point p;
    switch (corner) {
    case JotCorner::topLeft:
        p = {f.minX() + margin, top};
        break;
    case JotCorner::topRight:
        p = {f.maxX() - w - margin, top};
        break;
    case JotCorner::bottomLeft:
        p = {f.minX() + margin, f.minY() + margin};
        break;
    case JotCorner::bottomRight:
        p = {f.maxX() - w - margin, f.minY() + margin};
        break;
    // Without a saved fraction, custom is placed like topCenter.
    case JotCorner::custom:
        if (customFraction)
            return origin(*customFraction, panel, f);
        [[fallthrough]];
    case JotCorner::topCenter:
        p = {f.midX() - w / 2, top};
        break;
    }
    return {keepInside(p.x, w, f.minX(), f.maxX()), keepInside(p.y, h, f.minY(), f.maxY())};
}

Point JotPlacement::origin(Point fraction, Size panel, const Rect& f)
{
    const double roomX = std::max(f.width - panel.width, 0.0);
    const double roomY = std::max(f.height - panel.height, 0.0);
    // A 271 wide panel in a 1271 wide frame has 1000 of room, so a fraction of 0.25 puts it 250
    // from the left edge.
    return {f.minX() + clampUnit(fraction.x) * roomX, f.minY() + clampUnit(fraction.y) * roomY};
}

Point JotPlacement::fraction(Point origin, Size panel, const Rect& f)
{
    const double roomX = f.width - panel.width;
    const double roomY = f.height - panel.height;
    // The inverse of the fraction overload of origin: 250 of 1000 gives 0.25. An axis without room
    // gives 0 instead of a division by zero.
    return {roomX > 0 ? clampUnit((origin.x - f.minX()) / roomX) : 0.0,
            roomY > 0 ? clampUnit((origin.y - f.minY()) / roomY) : 0.0};
}

double JotPlacement::slideOffset(JotCorner corner)
{
    switch (corner) {
    case JotCorner::bottomLeft:
    case JotCorner::bottomRight:
        return travel;
    case JotCorner::topLeft:
    case JotCorner::topCenter:
    case JotCorner::topRight:
    case JotCorner::custom:
        break;
    }
    return -travel;
}

double JotPlacement::slideOffset(Point origin, Size panel, const Rect& f)
{
    // Compares centres: a panel centred at or above the frame's middle comes from above.
    return f.midY() <= origin.y + panel.height / 2 ? -travel : travel;
}

}
