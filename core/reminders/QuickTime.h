#pragma once
#include "core/base/NamedEnum.h"

#include <string>

namespace morvel {

// The kinds of ready-made reminder time, in display order. Stored as their raw strings.
enum class QuickTime { tenMinutes, inOneHour, thisEvening, tomorrowMorning, nextWeek };

inline constexpr EnumNames<QuickTime, 5> quickTimeNames{{
    {QuickTime::tenMinutes, "tenMinutes"},
    {QuickTime::inOneHour, "inOneHour"},
    {QuickTime::thisEvening, "thisEvening"},
    {QuickTime::tomorrowMorning, "tomorrowMorning"},
    {QuickTime::nextWeek, "nextWeek"},
}};

struct QuickTimes {
    static constexpr std::array<QuickTime, 5> all = casesOf(quickTimeNames);
    static std::string toString(QuickTime kind) { return std::string(nameOf(quickTimeNames, kind)); }
    // Exactly one of the five raw strings; anything else is nothing.
    static constexpr std::optional<QuickTime> fromString(std::string_view text)
    {
        return caseNamed(quickTimeNames, text);
    }
};

}
