#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The kinds of ready-made reminder time, in display order. Stored as their raw strings.
enum class QuickTime { tenMinutes, inOneHour, thisEvening, tomorrowMorning, nextWeek };

struct QuickTimes {
    static constexpr QuickTime all[] = {QuickTime::tenMinutes, QuickTime::inOneHour, QuickTime::thisEvening,
                                        QuickTime::tomorrowMorning, QuickTime::nextWeek};
    static std::string toString(QuickTime kind);
    // Exactly one of the five raw strings; anything else is nothing.
    static std::optional<QuickTime> fromString(std::string_view text);
};

}
