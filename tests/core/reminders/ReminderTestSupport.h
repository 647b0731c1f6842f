#pragma once

#include "core/base/Calendar.h"

#include <cstdio>
#include <string>

namespace morvel::testing {

// The instant of a local wall time in the calendar ("2025-06-02 10:00").
inline Instant local(const Calendar& calendar, int year, int month, int day, int hour, int minute, int second = 0)
{
    return *calendar.settingTime(*calendar.startOfDay(year, month, day), hour, minute, second);
}

// A local wall time of an instant, written "2025-06-02 10:00" (seconds when not 0).
inline std::string wall(const Calendar& calendar, Instant instant)
{
    const auto f = calendar.fields(instant);
    if (!f) {
        return "(none)";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", f->year, f->month, f->day, f->hour, f->minute);
    std::string result = text;
    if (f->second != 0) {
        result += ':';
        result += std::to_string(f->second);
    }
    return result;
}

}
