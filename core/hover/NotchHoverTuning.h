#pragma once

#include "core/hover/NotchZone.h"

namespace morvel {

// Recommended values, limits and slider steps of the hover zone's width, depth and rest time.
struct NotchHoverTuning {
    using Range = NotchZone::Span;

    static constexpr double recommendedWidth = 220;
    static constexpr double recommendedHeight = 24;
    static constexpr double recommendedDelay = 0.35;
    static constexpr Range widthRange{120, 800};
    static constexpr Range heightRange{20, 120};
    static constexpr Range delayRange{0, 1};
    static constexpr double widthStep = 10;
    static constexpr double heightStep = 2;
    static constexpr double delayStep = 0.05;

    static double snapped(double value, double step, Range range);
    // A drawn zone's edge dragged by `drag` points at drawing scale `scale`; the width grows on both sides.
    static double width(double drag, double from, double scale);
    static double height(double drag, double from, double scale);
};

}
