#pragma once

namespace morvel {

// What a slider writes: the value rounded to a multiple of the step (halves away from zero), to
// six decimals (so 3 × 0.1 is 0.3), then clamped into [lower, upper]. A step of 0 or less only clamps.
struct SliderSnap {
    static double snapped(double value, double step, double lower, double upper);
};

}
