#pragma once

namespace morvel {

// A critically damped spring (damping fraction 1) carrying a value from 0 to 1, with its response
// (the period of the undamped spring) in seconds: x(t) = 1 − (1 + ωt)·e^(−ωt), ω = 2π / response.
// It starts still, is fastest at t = 1/ω and never overshoots.
struct SpringCurve {
    // The library's motion: a response of 0.32 s.
    static constexpr double standardResponse = 0.32;
    // Close enough to rest to end an animation there.
    static constexpr double restTolerance = 0.01;

    static double value(double seconds, double response);
    // When the value comes within `tolerance` of 1 and stays there.
    static double settlingTime(double response, double tolerance = restTolerance);
    // As an easing over an animation of settlingTime: progress 0…1 to value 0…1, ending at 1.
    static double eased(double progress, double response);
};

}
