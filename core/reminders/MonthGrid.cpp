#include "core/reminders/MonthGrid.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

namespace morvel {

std::optional<Instant> MonthGrid::firstOfMonth(Instant date, const Calendar& calendar)
{
    return calendar.addingMonths(date, 0);
}

std::vector<std::optional<Instant>> MonthGrid::days(Instant month, const Calendar& calendar)
{
    std::vector<std::optional<Instant>> cells;
    cells.reserve(cellCount);
    const auto first = firstOfMonth(month, calendar);
    const auto count = first ? calendar.daysInMonth(*first) : std::nullopt;
    const auto fields = first ? calendar.fields(*first) : std::nullopt;
    if (count && fields) {
        const int leading = (fields->weekday - calendar.firstWeekday() + columns) % columns;
        cells.resize(leading);
        for (int day = 1; day <= *count; ++day)
            cells.push_back(calendar.startOfDay(fields->year, fields->month, day));
    }
    cells.resize(cellCount);
    return cells;
}

std::vector<std::string> MonthGrid::weekdaySymbols(const Calendar& calendar, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(locale.c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE,
                                                icu::DateFormatSymbols::NARROW)
                          : nullptr;
    std::vector<std::string> result;
    // ICU's list starts with an empty entry, so that Sunday is 1.
    if (!names || count < columns + 1)
        return result;
    const int first = calendar.firstWeekday();
    for (int i = 0; i < columns; ++i) {
        std::string name;
        names[(first - 1 + i) % columns + 1].toUTF8String(name);
        result.push_back(name);
    }
    return result;
}

bool MonthGrid::canGoBack(Instant month, Instant now, const Calendar& calendar)
{
    const auto current = firstOfMonth(now, calendar);
    return !current || month > *current;
}

}
