/*
 * Scales the direction from eye to pointer into an offset that grows linearly with distance up to
 * reach.
 */
#include "core/motion/PointerGlance.h"

#include <algorithm>
#include <cmath>

namespace morvel {

PointerGlance::Offset PointerGlance::offset(double eyeX, double eyeY, double pointerX, double pointerY, double reach)
{
    const double dx = pointerX - eyeX;
    const double dy = pointerY - eyeY;
    const double d = std::hypot(dx, dy);
    if (!std::isfinite(d))
        return {};
    // The same proportion without dividing by d, which is zero when pointer and eye coincide.
    if (d <= 1)
        return {reach * dx / fullLeanDistance, reach * dy / fullLeanDistance};
    const double k = std::min(d / fullLeanDistance, 1.0);
    return {k * reach * dx / d, k * reach * dy / d};
}

}
