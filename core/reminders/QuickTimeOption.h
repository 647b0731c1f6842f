#pragma once

#include "core/base/Instant.h"
#include "core/reminders/QuickTime.h"

#include <string>

namespace morvel {

// One ready-made reminder time: its menu title and when it would fire. `wallClock` is true for
// a local time of day, false for a time counted from now.
struct QuickTimeOption {
    QuickTime kind = QuickTime::inOneHour;
    std::string title;
    Instant date = 0;
    bool wallClock = false;

    bool operator==(const QuickTimeOption&) const = default;
};

}
