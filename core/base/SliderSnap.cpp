/*
 * Rounds a slider's value to its step and keeps it in range.
 */
#include "core/base/SliderSnap.h"

#include <cmath>

namespace morvel {

double SliderSnap::snapped(double value, double step, double lower, double upper)
{
    double v = value;
    if (step > 0)
        v = std::round(step * std::round(value / step) * 1'000'000) / 1'000'000;
    // `<=` also turns -0.0 into a lower bound of 0.0.
    if (v <= lower)
        v = lower;
    if (upper < v)
        v = upper;
    return v;
}

}
