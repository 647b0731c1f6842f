/*
 * Maps a time to a periodic eye scale: open for most of each period, then an eased close and a
 * slightly longer eased reopening.
 */
#include "core/motion/BlinkCurve.h"

#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

double smoothstep(double s)
{
    s = std::clamp(s, 0.0, 1.0);
    return s * s * (3 - 2 * s);
}

}

double BlinkCurve::scaleY(double time)
{
    if (!std::isfinite(time))
        return 1;
    double phase = std::fmod(time, period) / period;
    // fmod keeps the sign of time, so a phase of -0.25 becomes 0.75.
    if (phase < 0)
        phase += 1;
    if (phase < closeStart)
        return 1;
    if (phase < closedAt)
        return 1 - (1 - closedScale) * smoothstep((phase - closeStart) / (closedAt - closeStart));
    return closedScale + (1 - closedScale) * smoothstep((phase - closedAt) / (1 - closedAt));
}

}
