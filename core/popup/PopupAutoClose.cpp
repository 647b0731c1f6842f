/*
 * Times how long the pointer has been away from the popup and tells the caller when to close it.
 */
#include "core/popup/PopupAutoClose.h"

namespace morvel {

bool PopupAutoClose::Watch::poll(bool away, bool engaged, Instant now, double delay)
{
    if (!away) {
        visited = true;
        awaySince.reset();
        return false;
    }
    // Being engaged discards the time already counted, so the full delay runs again afterwards.
    if (engaged) {
        awaySince.reset();
        return false;
    }
    // A popup the pointer has not reached yet stays open, however long that takes.
    if (!visited)
        return false;
    // The first away sample only starts the count: away at 10.0 with delay 1.5 closes at the first
    // poll from 11.5.
    if (!awaySince) {
        awaySince = now;
        return false;
    }
    const double elapsed = now - *awaySince;
    if (elapsed < 0) {
        // The clock went back: start counting again.
        awaySince = now;
        return false;
    }
    return elapsed >= delay;
}

double PopupAutoClose::clampDelay(double delay)
{
    if (delay <= minDelay)
        return minDelay;
    if (delay > maxDelay)
        return maxDelay;
    return delay;
}

bool PopupAutoClose::isAway(Point pointer, const std::vector<Rect>& keepOpen, double margin)
{
    for (const Rect& r : keepOpen) {
        if (pointer.x >= r.minX() - margin && pointer.x <= r.maxX() + margin && pointer.y >= r.minY() - margin
            && pointer.y <= r.maxY() + margin)
            return false;
    }
    return true;
}

}
