/*
 * Works out the cells, weekday headings and month steps of a day picker. Months are identified by
 * the start of their first day, which `addingMonths` produces and the other methods build on.
 * `days` and `weekdaySymbols` both take their first column from `firstWeekday`, which keeps the
 * headings above the right days.
 */
#include "core/reminders/MonthGrid.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <memory>

namespace morvel {

std::optional<Instant> MonthGrid::addingMonths(Instant date, int months, const Calendar& calendar)
{
    // The day of `date` is dropped before the month is added, so 31 January plus one month gives 1
    // February and never spills into March.
    const auto fields = calendar.fields(date);
    // Day 1 of a month past December rolls over into the next year.
    return fields ? calendar.startOfDay(fields->year, fields->month + months, 1) : std::nullopt;
}

std::optional<Instant> MonthGrid::firstOfMonth(Instant date, const Calendar& calendar)
{
    return addingMonths(date, 0, calendar);
}

int MonthGrid::firstWeekday(const Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> rules(
        icu::Calendar::createInstance(icu::Locale(calendar.locale().c_str()), status));
    // Falls back to 1, Sunday, when ICU cannot supply a calendar.
    return U_SUCCESS(status) && rules ? static_cast<int>(rules->getFirstDayOfWeek()) : 1;
}

std::vector<std::optional<Instant>> MonthGrid::days(Instant month, const Calendar& calendar)
{
    std::vector<std::optional<Instant>> cells;
    cells.reserve(cellCount);
    const auto first = firstOfMonth(month, calendar);
    const auto next = first ? addingMonths(*first, 1, calendar) : std::nullopt;
    const auto fields = first ? calendar.fields(*first) : std::nullopt;
    // The month's length is the distance between two month starts; any failure gives 0 and leaves
    // the grid blank.
    const int count = next && fields ? calendar.dayDistance(*first, *next).value_or(0) : 0;
    if (count > 0) {
        // Adding `columns` avoids a negative remainder: a month starting on Sunday (1) in a week
        // starting on Monday (2) gives (1 - 2 + 7) % 7 = 6 blanks.
        const int leading = (fields->weekday - firstWeekday(calendar) + columns) % columns;
        cells.resize(leading);
        // Each start is asked of the calendar, since a day with a clock change does not last 24
        // hours.
        for (int day = 1; day <= count; ++day)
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
    const icu::UnicodeString* names = U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE,
                                                                              icu::DateFormatSymbols::NARROW)
                                                        : nullptr;
    std::vector<std::string> result;
    // ICU's list starts with an empty entry, so that Sunday is 1.
    if (!names || count < columns + 1)
        return result;
    const int first = firstWeekday(calendar);
    for (int i = 0; i < columns; ++i) {
        std::string name;
        // With Monday first (2), i = 0 picks entry 2 and i = 6 wraps round to entry 1, Sunday.
        names[(first - 1 + i) % columns + 1].toUTF8String(name);
        result.push_back(name);
    }
    return result;
}

bool MonthGrid::canGoBack(Instant month, Instant now, const Calendar& calendar)
{
    const auto current = firstOfMonth(now, calendar);
    // `month` should be a month's start: a later instant within the current month would also
    // compare greater.
    return !current || month > *current;
}

}
