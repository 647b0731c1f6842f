/*
 * Turns slider values and edge drags into zone sizes that lie on a step and within limits.
 */
#include "core/hover/NotchHoverTuning.h"
#include "core/base/SliderSnap.h"

#include <cmath>

namespace morvel {

namespace {

double limited(double v, NotchHoverTuning::Range range)
{
    if (v <= range.lower)
        return range.lower;
    if (v > range.upper)
        return range.upper;
    return v;
}

}

double NotchHoverTuning::snapped(double value, double step, Range range)
{
    return SliderSnap::snapped(value, step, range.lower, range.upper);
}

double NotchHoverTuning::width(double drag, double from, double scale)
{
    if (!(scale > 0))
        return from;
    // The drag counts twice because both sides move: from 220, a drag of 14 at scale 0.5 gives
    // 276, which rounds to 280.
    return limited(std::round((from + 2 * drag / scale) / widthStep) * widthStep, widthRange);
}

double NotchHoverTuning::height(double drag, double from, double scale)
{
    if (!(scale > 0))
        return from;
    return limited(heightStep * std::round((from + drag / scale) / heightStep), heightRange);
}

}
