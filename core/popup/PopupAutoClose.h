#pragma once
#include <optional>
#include <vector>

#include "core/base/Instant.h"
#include "core/base/Geometry.h"

namespace morvel {

// Closing the popup once the pointer has stayed away from it.
struct PopupAutoClose {
    static constexpr double margin = 12.0;
    static constexpr double minDelay = 0.25;
    static constexpr double maxDelay = 4.0;
    static constexpr double defaultDelay = 1.5;

    // One per showing of the popup; the caller polls it with each pointer sample.
    struct Watch {
        bool visited = false;
        std::optional<Instant> awaySince;

        // True: close the popup now.
        bool poll(bool away, bool engaged, Instant now, double delay);
        bool operator==(const Watch&) const = default;
    };

    static double clampDelay(double delay);
    // True when the pointer is outside every keep-open rectangle grown by `margin` (edges inside).
    static bool isAway(Point pointer, const std::vector<Rect>& keepOpen, double margin);
};

}
