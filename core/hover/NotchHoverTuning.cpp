#include "core/hover/NotchHoverTuning.h"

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
    const double v = step > 0 ? step * std::round(value / step) : value;
    return limited(v, range);
}

double NotchHoverTuning::width(double drag, double from, double scale)
{
    if (!(scale > 0))
        return from;
    return limited(std::round((from + 2 * drag / scale) / widthStep) * widthStep, widthRange);
}

double NotchHoverTuning::height(double drag, double from, double scale)
{
    if (!(scale > 0))
        return from;
    return limited(heightStep * std::round((from + drag / scale) / heightStep), heightRange);
}

}
