#pragma once

#include "core/base/Calendar.h"
#include "core/base/Instant.h"

#include <optional>
#include <string>
#include <vector>

namespace morvel {

// The days of a month laid out in six weeks of seven, the week starting on the calendar's first
// weekday, for picking a day.
struct MonthGrid {
    static constexpr int columns = 7;
    static constexpr int rows = 6;
    static constexpr int cellCount = columns * rows;

    // The start of the first day of the month of `date`.
    static std::optional<Instant> firstOfMonth(Instant date, const Calendar& calendar);
    // 42 cells: blanks before the first day so that it falls under its weekday, the start of each
    // day of the month, blanks after. All blank when the month cannot be formed.
    static std::vector<std::optional<Instant>> days(Instant month, const Calendar& calendar);
    // The very short weekday names ("S", "M", ...) in `locale`, starting on the calendar's first weekday.
    static std::vector<std::string> weekdaySymbols(const Calendar& calendar, const std::string& locale);
    // The month `months` away from the month of `date` (negative: earlier), at the start of its first day.
    static std::optional<Instant> addingMonths(Instant date, int months, const Calendar& calendar);
    // The weekday a week starts on by the calendar's locale (1 = Sunday, 2 = Monday, ...).
    static int firstWeekday(const Calendar& calendar);
    // Whether there is an earlier month to go to: months before the current one hold only past days.
    static bool canGoBack(Instant month, Instant now, const Calendar& calendar);
};

}
