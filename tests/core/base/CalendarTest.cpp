#include "core/base/Calendar.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace morvel {
namespace {

Instant unix(double seconds) { return instantFromUnixSeconds(seconds); }

// One change of UTC offset as the system's IANA data (zdump) gives it.
struct Transition {
    long long at;       // Unix seconds of the first instant in the new offset
    long offsetBefore;  // seconds east of UTC
    long offsetAfter;
};

std::vector<Transition> zdumpTransitions(const std::string& zone, int fromYear, int toYear)
{
    const std::string command =
        "zdump -v -c " + std::to_string(fromYear) + "," + std::to_string(toYear) + " " + zone + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<Transition> result;
    if (!pipe) {
        return result;
    }
    // "America/New_York  Sun Mar  9 07:00:00 2025 UT = Sun Mar  9 03:00:00 2025 EDT isdst=1 gmtoff=-14400"
    static const std::regex line(R"(^\S+\s+\w+ (\w+)\s+(\d+) (\d+):(\d+):(\d+) (\d+) UT = .* gmtoff=(-?\d+))");
    static const std::array<std::string, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::pair<long long, long>> rows;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get())) {
        std::cmatch m;
        if (!std::regex_search(buffer.data(), m, line)) {
            continue;
        }
        std::tm tm{};
        for (std::size_t i = 0; i < months.size(); ++i) {
            if (months[i] == m[1].str()) {
                tm.tm_mon = static_cast<int>(i);
            }
        }
        tm.tm_mday = std::stoi(m[2]);
        tm.tm_hour = std::stoi(m[3]);
        tm.tm_min = std::stoi(m[4]);
        tm.tm_sec = std::stoi(m[5]);
        tm.tm_year = std::stoi(m[6]) - 1900;
        rows.emplace_back(timegm(&tm), std::stol(m[7]));
    }
    // zdump prints each change as the last second before it, then the first second after it.
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        result.push_back({rows[i + 1].first, rows[i].second, rows[i + 1].second});
    }
    return result;
}

// The UTC calendar reads a wall time given as "seconds since the epoch on the local clock".
Calendar::Fields wallFields(long long wallSeconds)
{
    return *Calendar::utc().fields(unix(static_cast<double>(wallSeconds)));
}

TEST(CalendarTest, SkippedAndRepeatedWallTimesFollowTheZoneData)
{
    // For every offset change: a wall time inside a gap resolves to the first instant after it,
    // one inside an overlap to its first occurrence, and a day whose midnight is skipped starts
    // when the gap ends.
    for (const std::string zone : {"America/New_York", "Europe/London", "America/Santiago", "Australia/Lord_Howe"}) {
        const Calendar calendar(zone, "en_US");
        const auto transitions = zdumpTransitions(zone, 2024, 2027);
        ASSERT_GE(transitions.size(), 4u) << zone;
        for (const auto& t : transitions) {
            SCOPED_TRACE(zone + " at " + std::to_string(t.at));
            const long shift = t.offsetAfter - t.offsetBefore;
            const long long wallAtChange = t.at + t.offsetBefore;  // the clock as it reaches the change
            // Halfway through the skipped or the repeated stretch of wall time.
            const long long middle = wallAtChange + shift / 2;
            const long long expected = shift > 0 ? t.at : middle - t.offsetBefore;
            const auto wall = wallFields(middle);
            const auto day = calendar.startOfDay(wall.year, wall.month, wall.day);
            ASSERT_TRUE(day);
            const auto resolved = calendar.settingTime(*day, wall.hour, wall.minute, wall.second);
            ASSERT_TRUE(resolved);
            EXPECT_EQ(*resolved, unix(static_cast<double>(expected)));

            const auto dayOfChange = wallFields(wallAtChange);
            if (shift > 0 && dayOfChange.hour == 0 && dayOfChange.minute == 0) {
                EXPECT_EQ(calendar.startOfDay(unix(static_cast<double>(t.at) + 7200)), unix(static_cast<double>(t.at)));
            }
        }
    }
}

TEST(CalendarTest, NamedDaylightSavingDays)
{
    // Values read from `zdump -v -c 2025,2026` for the two zones.
    struct Case {
        const char* zone;
        int month, day, hour, minute;
        double expectedUnix;
    } cases[] = {
        {"America/New_York", 3, 9, 2, 30, 1741503600},   // gap: 03:00 EDT
        {"America/New_York", 11, 2, 1, 30, 1762061400},  // overlap: 01:30 EDT, the first
        {"Europe/London", 3, 30, 1, 30, 1743296400},     // gap: 02:00 BST
        {"Europe/London", 10, 26, 1, 30, 1761438600},    // overlap: 01:30 BST, the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day));
        const Calendar calendar(c.zone, "en_US");
        const auto day = calendar.startOfDay(2025, c.month, c.day);
        ASSERT_TRUE(day);
        EXPECT_EQ(calendar.settingTime(*day, c.hour, c.minute), unix(c.expectedUnix));
    }
}

TEST(CalendarTest, DaysKeepWallTimeWhileHoursAddElapsedTime)
{
    const Calendar newYork("America/New_York", "en_US");
    const Instant saturdayNoon = unix(1741453200);  // 2025-03-08 12:00 EST
    EXPECT_EQ(newYork.addingDays(saturdayNoon, 1), unix(1741453200 + 23 * 3600));
    EXPECT_EQ(newYork.addingHours(saturdayNoon, 24), unix(1741453200 + 24 * 3600));
    EXPECT_EQ(newYork.addingMinutes(saturdayNoon, -90), unix(1741453200 - 90 * 60));
    EXPECT_EQ(newYork.addingWeeks(saturdayNoon, 1), unix(1741453200 + 7 * 86400 - 3600));
    EXPECT_EQ(newYork.addingDays(saturdayNoon, -1), unix(1741453200 - 86400));

    // Santiago skips the midnight of 2025-09-07: that day starts at 01:00.
    const Calendar santiago("America/Santiago", "es_CL");
    const Instant saturdayStart = *santiago.startOfDay(2025, 9, 6);
    EXPECT_EQ(santiago.addingDays(saturdayStart, 1), unix(1757217600));  // 04:00 UTC = 01:00 -03
}

TEST(CalendarTest, FieldsAndDayDistances)
{
    const Calendar newYork("America/New_York", "en_US");
    // 2025-06-02 10:00:30 EDT, a Monday.
    const Instant monday = unix(1748872830);
    EXPECT_EQ(newYork.fields(monday), (Calendar::Fields{2025, 6, 2, 10, 0, 30, 2}));
    EXPECT_EQ(Calendar::utc().fields(monday), (Calendar::Fields{2025, 6, 2, 14, 0, 30, 2}));
    EXPECT_EQ(newYork.fields(unix(1741503600))->weekday, 1);  // a Sunday

    // Whole local days, correct over the 23-hour spring-forward day and the year end.
    const Instant beforeGap = unix(1741478400);                          // 2025-03-08 19:00 EST
    EXPECT_EQ(newYork.dayDistance(beforeGap, beforeGap + 3600 * 5), 1);  // 2025-03-09 01:00
    EXPECT_EQ(newYork.dayDistance(beforeGap, beforeGap + 3600 * 4), 0);  // 23:00 same day
    EXPECT_EQ(newYork.dayDistance(beforeGap + 3600 * 5, beforeGap), -1);
    EXPECT_EQ(newYork.dayDistance(*newYork.startOfDay(2024, 12, 31), *newYork.startOfDay(2025, 1, 1)), 1);
    EXPECT_EQ(newYork.dayDistance(*newYork.startOfDay(2025, 3, 8), *newYork.startOfDay(2025, 3, 11)), 3);

    // Forming instants is lenient: 30 February rolls over into March.
    const auto rolled = newYork.fields(*newYork.startOfDay(2025, 2, 30));
    EXPECT_EQ(rolled->month, 3);
    EXPECT_EQ(rolled->day, 2);
    DateComponents components{.year = 2025, .month = 6, .day = 2, .hour = 10, .minute = 0, .second = 30};
    EXPECT_EQ(newYork.instant(components), monday);
    components.day.reset();
    EXPECT_EQ(newYork.instant(components), std::nullopt);
}

TEST(CalendarTest, RefusesWhatItCannotForm)
{
    const Calendar calendar("Europe/London", "en_GB");
    const Instant day = *calendar.startOfDay(2025, 6, 2);
    for (const auto& [hour, minute, second] :
         {std::array{24, 0, 0}, std::array{-1, 0, 0}, std::array{9, 60, 0}, std::array{9, 0, 60}}) {
        EXPECT_EQ(calendar.settingTime(day, hour, minute, second), std::nullopt) << hour << ":" << minute;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {nan, inf, -inf, 1e300}) {
        EXPECT_EQ(calendar.startOfDay(bad), std::nullopt);
        EXPECT_EQ(calendar.fields(bad), std::nullopt);
        EXPECT_EQ(calendar.addingDays(bad, 1), std::nullopt);
        EXPECT_EQ(calendar.addingMinutes(bad, 1), std::nullopt);
        EXPECT_EQ(calendar.dayDistance(day, bad), std::nullopt);
    }
}

TEST(CalendarTest, UnknownZoneIsReportedAndActsAsUtc)
{
    const Calendar bogus("Mars/Olympus_Mons", "en_US");
    EXPECT_FALSE(bogus.isKnownZone());
    EXPECT_TRUE(Calendar("Europe/London", "en_GB").isKnownZone());
    EXPECT_EQ(bogus.fields(unix(1748872830)), Calendar::utc().fields(unix(1748872830)));
}

}
}
