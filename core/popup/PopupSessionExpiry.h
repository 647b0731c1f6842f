#pragma once
#include <optional>

#include "core/base/Instant.h"

namespace morvel {

// Whether the popup opens fresh (filters and search reset) after being closed a while.
struct PopupSessionExpiry {
    static constexpr double ttl = 60.0;

    static bool shouldReset(std::optional<Instant> lastClosedAt, Instant now, double ttl)
    {
        if (!lastClosedAt)
            return false;
        const double elapsed = now - *lastClosedAt;
        return elapsed >= ttl || elapsed < 0;
    }
};

}
