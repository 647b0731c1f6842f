#pragma once

namespace morvel {

// The mascot's blink: vertical eye scale over time, 1 when open, closedScale when shut.
struct BlinkCurve {
    static constexpr double period = 2.85;
    static constexpr double closeStart = 0.87719;
    static constexpr double closedAt = 0.92982;
    static constexpr double closedScale = 0.05;

    static double scaleY(double time);
};

}
