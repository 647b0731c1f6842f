#pragma once

namespace morvel {

// Width of the library's preview pane.
struct LibraryPreviewWidth {
    static constexpr double normal = 360.0;
    static constexpr double minimum = 300.0;
    static constexpr double listMinimum = 280.0;  // room left beside the pane

    static double clamped(double width, double available);
};

}
