#include "core/reminders/MonthGrid.h"

#include "ReminderTestSupport.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using testing::local;
using testing::wall;

TEST(MonthGridTest, DaysFallUnderTheirWeekdayInSixWeeks)
{
    struct Case {
        const char* zone;
        const char* locale;
        int year, month;
        int leading;  // blanks before the 1st
        int days;
        const char* dayOfInterest;  // the wall time of that day's cell (its start)
        int day;
    } cases[] = {
        // February 2026 starts on a Sunday: no blank with Sunday first, six with Monday first, and
        // its 28 days leave the last two weeks blank.
        {"America/New_York", "en_US", 2026, 2, 0, 28, "2026-02-28 00:00", 28},
        {"Europe/London", "en_GB", 2026, 2, 6, 28, "2026-02-01 00:00", 1},
        {"Europe/Berlin", "de_DE", 2026, 2, 6, 28, "2026-02-14 00:00", 14},
        // The day the clocks go forward still starts at midnight and keeps its place.
        {"Europe/London", "en_GB", 2025, 3, 5, 31, "2025-03-30 00:00", 30},
        // Where the change skips midnight, the day starts at the first hour that exists.
        {"America/Santiago", "es_CL", 2022, 9, 3, 30, "2022-09-11 01:00", 11},
        // A leap year's February, and a month whose 31 days need the sixth week.
        {"UTC", "en_US", 2024, 2, 4, 29, "2024-02-29 00:00", 29},
        {"UTC", "en_US", 2026, 8, 6, 31, "2026-08-31 00:00", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.locale + " " + std::to_string(c.year) + "-"
                     + std::to_string(c.month));
        const Calendar calendar(c.zone, c.locale);
        // Any moment of the month gives the same grid.
        const auto cells = MonthGrid::days(local(calendar, c.year, c.month, 17, 15, 42), calendar);
        ASSERT_EQ(cells.size(), 42u);
        for (int i = 0; i < c.leading; ++i)
            EXPECT_FALSE(cells[i]) << "cell " << i;
        for (int day = 1; day <= c.days; ++day) {
            const auto& cell = cells[c.leading + day - 1];
            ASSERT_TRUE(cell) << "day " << day;
            EXPECT_EQ(calendar.fields(*cell)->day, day);
            EXPECT_EQ(*cell, calendar.startOfDay(*cell));
        }
        for (size_t i = c.leading + c.days; i < cells.size(); ++i)
            EXPECT_FALSE(cells[i]) << "cell " << i;
        EXPECT_EQ(wall(calendar, *cells[c.leading + c.day - 1]), c.dayOfInterest);
    }
}

TEST(MonthGridTest, WeekdayNamesStartOnTheFirstWeekday)
{
    struct Case {
        const char* locale;
        std::vector<std::string> names;
    } cases[] = {
        {"en_US", {"S", "M", "T", "W", "T", "F", "S"}},
        {"en_GB", {"M", "T", "W", "T", "F", "S", "S"}},
        {"de_DE", {"M", "D", "M", "D", "F", "S", "S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(MonthGrid::weekdaySymbols(Calendar("UTC", c.locale), c.locale), c.names);
    }
}

TEST(MonthGridTest, MonthsStepAcrossYearsAndBackStopsAtTheCurrentMonth)
{
    const Calendar calendar("Europe/London", "en_GB");
    const Instant now = local(calendar, 2025, 12, 31, 23, 30);
    EXPECT_EQ(wall(calendar, *MonthGrid::addingMonths(now, 1, calendar)), "2026-01-01 00:00");
    EXPECT_EQ(wall(calendar, *MonthGrid::addingMonths(local(calendar, 2026, 1, 31, 9, 0), 1, calendar)),
              "2026-02-01 00:00");
    EXPECT_EQ(wall(calendar, *MonthGrid::addingMonths(local(calendar, 2026, 1, 1, 0, 0), -1, calendar)),
              "2025-12-01 00:00");
    EXPECT_EQ(wall(calendar, *MonthGrid::addingMonths(now, -13, calendar)), "2024-11-01 00:00");

    const Instant thisMonth = *MonthGrid::firstOfMonth(now, calendar);
    EXPECT_FALSE(MonthGrid::canGoBack(thisMonth, now, calendar));
    EXPECT_FALSE(MonthGrid::canGoBack(*MonthGrid::addingMonths(now, -1, calendar), now, calendar));
    EXPECT_TRUE(MonthGrid::canGoBack(*MonthGrid::addingMonths(now, 1, calendar), now, calendar));
}

}
}
