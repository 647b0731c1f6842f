/*
 * Evaluates the spring's closed form, searches it numerically for the time it comes to rest, and
 * rescales it into an easing that ends exactly at 1.
 */
#include "core/motion/SpringCurve.h"

#include <cmath>
#include <numbers>

namespace morvel {

namespace {
double omega(double response) { return 2 * std::numbers::pi / response; }
}

double SpringCurve::value(double seconds, double response)
{
    // The negated comparison also catches NaN.
    if (!(seconds > 0))
        return 0;
    if (!(response > 0))
        return 1;
    const double wt = omega(response) * seconds;
    return 1 - (1 + wt) * std::exp(-wt);
}

// The distance left, (1 + x)e^(−x), falls as x grows: halved until under the tolerance, then
// narrowed down.
double SpringCurve::settlingTime(double response, double tolerance)
{
    if (!(response > 0) || !(tolerance > 0) || tolerance >= 1)
        return 0;
    const auto left = [](double x) { return (1 + x) * std::exp(-x); };
    double low = 0;
    double high = 1;
    // The search runs on x = ωt, so response matters only in the final division; a tolerance of
    // 0.01 stops the doubling at 8.
    while (left(high) > tolerance)
        high *= 2;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (left(middle) > tolerance ? low : high) = middle;
    }
    // high is the side known to be within the tolerance.
    return high / omega(response);
}

double SpringCurve::eased(double progress, double response)
{
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return 1;
    const double end = settlingTime(response);
    // The spring is still short of 1 at end, so dividing by its value there avoids a final jump.
    return value(progress * end, response) / value(end, response);
}

}
