/*
 * Snaps any zoom to a step before moving, comparing or labelling it, so callers may pass values
 * between steps.
 */
#include "core/library/LibraryZoom.h"

#include <cmath>

namespace morvel {

double LibraryZoom::clamped(double zoom)
{
    double best = steps.front();
    for (double step : steps) {
        if (std::fabs(step - zoom) < std::fabs(best - zoom))
            best = step;
    }
    return best;
}

double LibraryZoom::bigger(double zoom)
{
    // The margin is far smaller than the narrowest gap between steps, 0.15, so no step is skipped.
    const double s = clamped(zoom) + 0.001;
    for (double step : steps) {
        if (step > s)
            return step;
    }
    return steps.back();
}

double LibraryZoom::smaller(double zoom)
{
    const double s = clamped(zoom) - 0.001;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (*it < s)
            return *it;
    }
    return steps.front();
}

bool LibraryZoom::canGoBigger(double zoom) { return clamped(zoom) < steps.back(); }
bool LibraryZoom::canGoSmaller(double zoom) { return clamped(zoom) > steps.front(); }

std::string LibraryZoom::label(double zoom)
{
    // 1.15 * 100 falls just under 115 in floating point, and the cast alone would cut it to 114.
    return std::to_string(static_cast<int>(std::round(clamped(zoom) * 100))) + "%";
}

}
