/*
 * Computes the wait: 20 hours after a check it is 14400 seconds, after 30 hours 60.
 */
#include "core/updates/UpdateSchedule.h"

#include <algorithm>

namespace morvel {

double UpdateSchedule::nextCheckDelay(std::optional<Instant> lastCheck, Instant now)
{
    if (!lastCheck || *lastCheck > now)
        return startDelay;
    return std::max(startDelay, *lastCheck + interval - now);
}

}
