#pragma once
#include "core/base/Instant.h"

#include <optional>

namespace morvel {

// When the daily update check runs next.
struct UpdateSchedule {
    static constexpr double interval = 86'400;  // once a day
    // Never sooner than this after start-up, so a check stays out of the launch.
    static constexpr double startDelay = 60;

    // Seconds from now to the next check: a day after the last one, at least `startDelay`; with no
    // last check, or one in the future (the clock was set back), after `startDelay`.
    static double nextCheckDelay(std::optional<Instant> lastCheck, Instant now);
};

}
