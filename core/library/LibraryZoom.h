#pragma once
#include <array>
#include <string>

namespace morvel {

// The library's zoom steps.
struct LibraryZoom {
    static constexpr std::array<double, 7> steps{0.85, 1.0, 1.15, 1.3, 1.5, 1.75, 2.0};
    static constexpr double normal = 1.0;

    static double clamped(double zoom);  // nearest step; a midpoint goes to the lower one
    static double bigger(double zoom);
    static double smaller(double zoom);
    static bool canGoBigger(double zoom);
    static bool canGoSmaller(double zoom);
    static std::string label(double zoom);  // "115%"
};

}
