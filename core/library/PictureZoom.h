#pragma once
#include <string>

#include "core/base/Geometry.h"

namespace morvel {

// Magnification of the picture viewer, relative to the factor at which the whole picture fits.
struct PictureZoom {
    static constexpr double maximumOverFit = 6.0;
    static constexpr double step = 1.5;
    static constexpr double doubleClickOverFit = 2.5;

    static double fit(Size image, Size view);
    static double clamped(double zoom, double fit);
    static bool isFitted(double zoom, double fit);
    static double afterDoubleClick(double zoom, double fit);
    static double zoomedIn(double zoom, double fit);
    static double zoomedOut(double zoom, double fit);
    static std::string label(double zoom, double fit);  // "Fit", "2×", "2.3×"
};

}
