/*
 * Stateless zoom arithmetic: fit gives the factor that shows the whole picture, and the other
 * methods take that factor as their reference. Steps and enlarging double clicks go through
 * clamped, while label and afterDoubleClick share isFitted's tolerance.
 */
#include "core/library/PictureZoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace morvel {

double PictureZoom::fit(Size image, Size view)
{
    if (image.width > 0 && image.height > 0 && view.width > 0 && view.height > 0) {
        return std::min(view.width / image.width, view.height / image.height);
    }
    return 1;
}

double PictureZoom::clamped(double zoom, double fit)
{
    const double raised = zoom < fit ? fit : zoom;
    return raised > maximumOverFit * fit ? maximumOverFit * fit : raised;
}

// The slack of 1% means that at a fit of 0.5 a zoom of 0.504 still counts as fitted.
bool PictureZoom::isFitted(double zoom, double fit) { return zoom <= 1.01 * fit; }

double PictureZoom::afterDoubleClick(double zoom, double fit)
{
    return isFitted(zoom, fit) ? clamped(doubleClickOverFit * fit, fit) : fit;
}

// At a fit of 0.5, a zoom of 2.5 would step to 3.75 and is held at 3.
double PictureZoom::zoomedIn(double zoom, double fit) { return clamped(zoom * step, fit); }
double PictureZoom::zoomedOut(double zoom, double fit) { return clamped(zoom / step, fit); }

std::string PictureZoom::label(double zoom, double fit)
{
    if (isFitted(zoom, fit))
        return "Fit";
    const double r = std::round(zoom / fit * 10) / 10;
    if (!std::isfinite(r))
        return "Fit";  // a fit of 0 or a zoom that is not a number; callers never pass these
    // Written without the process locale: always a full stop.
    char digits[400];
    const int precision = r == std::trunc(r) ? 0 : 1;
    // The largest finite double has 309 digits before the point, so the buffer holds every value
    // that gets here.
    const auto end = std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed, precision).ptr;
    return std::string(digits, end) + "\u00D7";
}

}
