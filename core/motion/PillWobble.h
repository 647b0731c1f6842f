#pragma once

namespace morvel {

// The wobble and float of the strip's pills while they are being arranged.
struct PillWobble {
    static constexpr double amplitude = 0.8;
    static constexpr double period = 0.6;
    static constexpr double floatHeight = 1.5;
    static constexpr double floatPeriod = 3.2;
    static constexpr double easeIn = 0.25;

    struct Pose {
        double angle = 0;  // degrees
        double lift = 0;   // points, never positive
        bool operator==(const Pose&) const = default;
    };

    static Pose pose(double elapsed, int index);
};

}
