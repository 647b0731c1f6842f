/*
 * Computes a pill's tilt and lift from the elapsed time and its index, both ramped up from zero so
 * the motion starts without a jump.
 */
#include "core/motion/PillWobble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvel {

PillWobble::Pose PillWobble::pose(double elapsed, int index)
{
    const double e = std::isnan(elapsed) || elapsed < 0 ? 0.0 : elapsed;
    const double s = std::min(e / easeIn, 1.0);
    const double growth = s * s * (3 - 2 * s);
    constexpr double twoPi = 2 * std::numbers::pi;
    // Odd pills get an extra half turn, so neighbours swing nearly opposite ways.
    const double swing = twoPi * e / period + 0.6 * index + (index % 2 != 0 ? std::numbers::pi : 0.0);
    const double lift = -floatHeight * growth * (1 - std::cos(twoPi * e / floatPeriod + 0.9 * index)) / 2;
    return {amplitude * growth * std::sin(swing), lift};
}

}
