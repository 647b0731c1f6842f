/*
 * Checks the ready-made reminder choices and the texts that show a reminder's time. The option
 * tests fix which choices are offered at a given hour and weekday, and the text tests cover ago,
 * label, sentence and badge in several locales. Times are built with local from a calendar and
 * read back with wall, so the expectations are written as local wall times. Each test supplies its
 * own now and calendar.
 */
#include "core/reminders/ReminderRules.h"
#include "core/reminders/ReminderTimes.h"

#include "ReminderTestSupport.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using testing::local;
using testing::wall;

// "title @ local time" for each option, wall-clock ones marked with "*".
std::vector<std::string> describe(const std::vector<QuickTimeOption>& options, const Calendar& calendar)
{
    std::vector<std::string> result;
    for (const auto& option : options) {
        // wall adds seconds only when they are not 0, so an option that is off by some seconds
        // also fails the comparison.
        result.push_back(option.title + " @ " + wall(calendar, option.date) + (option.wallClock ? " *" : ""));
    }
    return result;
}

// The rows sit on both sides of each limit. At 16:59 "This evening" is offered and at 17:00 it is
// gone; at 04:59 the morning choice is "This morning" on the same day, and from 05:00 it is
// "Tomorrow morning". On Sunday 1 June at 10:00 "Next week" would be the same instant as tomorrow
// morning, 2 June 09:00, so it is left out.
TEST(ReminderTimesTest, OptionsDependOnTheHourAndTheWeekday)
{
    const Calendar london("Europe/London", "en_GB");
    struct Case {
        int day, hour, minute;  // June 2025: the 1st is a Sunday, the 2nd a Monday
        bool tenMinutes;
        std::vector<std::string> expected;
    } cases[] = {
        {4,
         16,
         59,
         false,
         {"In 1 hour @ 2025-06-04 17:59", "This evening @ 2025-06-04 18:00 *", "Tomorrow morning @ 2025-06-05 09:00 *",
          "Next week @ 2025-06-09 09:00 *"}},
        {4,
         17,
         0,
         true,
         {"In 10 minutes @ 2025-06-04 17:10", "In 1 hour @ 2025-06-04 18:00", "Tomorrow morning @ 2025-06-05 09:00 *",
          "Next week @ 2025-06-09 09:00 *"}},
        {4,
         4,
         59,
         false,
         {"In 1 hour @ 2025-06-04 05:59", "This evening @ 2025-06-04 18:00 *", "This morning @ 2025-06-04 09:00 *",
          "Next week @ 2025-06-09 09:00 *"}},
        {4,
         5,
         0,
         false,
         {"In 1 hour @ 2025-06-04 06:00", "This evening @ 2025-06-04 18:00 *", "Tomorrow morning @ 2025-06-05 09:00 *",
          "Next week @ 2025-06-09 09:00 *"}},
        // Sunday from 05:00: tomorrow morning is already next Monday 09:00.
        {1,
         10,
         0,
         false,
         {"In 1 hour @ 2025-06-01 11:00", "This evening @ 2025-06-01 18:00 *",
          "Tomorrow morning @ 2025-06-02 09:00 *"}},
        {1,
         3,
         0,
         false,
         {"In 1 hour @ 2025-06-01 04:00", "This evening @ 2025-06-01 18:00 *", "This morning @ 2025-06-01 09:00 *",
          "Next week @ 2025-06-02 09:00 *"}},
        // On a Monday, next week is the Monday seven days later.
        {2,
         10,
         0,
         false,
         {"In 1 hour @ 2025-06-02 11:00", "This evening @ 2025-06-02 18:00 *", "Tomorrow morning @ 2025-06-03 09:00 *",
          "Next week @ 2025-06-09 09:00 *"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("June " + std::to_string(c.day) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const Instant now = local(london, 2025, 6, c.day, c.hour, c.minute);
        // Whole lists are compared, so the order of the options and the absence of one are checked
        // as well as their times.
        EXPECT_EQ(describe(ReminderTimes::options(now, london, c.tenMinutes), london), c.expected);
    }
}

TEST(ReminderTimesTest, OptionsKeepWallTimesOverADaylightSavingChange)
{
    // Saturday before the spring-forward night: tomorrow 09:00 is 23 hours of elapsed time away.
    const Calendar newYork("America/New_York", "en_US");
    const Instant now = local(newYork, 2025, 3, 8, 10, 0);
    const auto morning = ReminderTimes::option(QuickTime::tomorrowMorning, now, newYork);
    ASSERT_TRUE(morning);
    EXPECT_EQ(wall(newYork, morning->date), "2025-03-09 09:00");
    // From 10:00 to 09:00 is 23 hours on the clock, and the skipped hour leaves 22 that really
    // pass. On an ordinary night the difference would be 23 * 3600.
    EXPECT_EQ(morning->date - now, 22 * 3600);
}

TEST(ReminderTimesTest, OptionOfOneKind)
{
    const Calendar utc = Calendar::utc();
    const Instant sixPm = local(utc, 2025, 6, 4, 18, 0);
    // At 18:00 sharp the evening time is no longer ahead, so the option is empty.
    EXPECT_EQ(ReminderTimes::option(QuickTime::thisEvening, sixPm, utc), std::nullopt);
    // The extra parentheses keep the commas inside the braces from being taken as separate
    // arguments of the macro.
    EXPECT_EQ(ReminderTimes::option(QuickTime::tenMinutes, sixPm, utc),
              (QuickTimeOption{QuickTime::tenMinutes, "In 10 minutes", sixPm + 600, false}));
    const Instant threeAm = local(utc, 2025, 6, 4, 3, 0);
    // The kind stays tomorrowMorning although title and date are those of the same day, so code
    // that handles the kind must not assume the next day.
    EXPECT_EQ(ReminderTimes::option(QuickTime::tomorrowMorning, threeAm, utc),
              (QuickTimeOption{QuickTime::tomorrowMorning, "This morning", local(utc, 2025, 6, 4, 9, 0), true}));
    // The result is the start of the day, not 09:00, and a Monday does not count as its own next
    // Monday, even one minute before it ends.
    EXPECT_EQ(ReminderTimes::nextMonday(local(utc, 2025, 6, 2, 23, 59), utc), local(utc, 2025, 6, 9, 0, 0));
}

TEST(ReminderTimesTest, QuickTimeRawValues)
{
    // Covers every kind listed in QuickTimes::all, so a kind added to that list is checked without
    // a change here.
    for (const QuickTime kind : QuickTimes::all) {
        EXPECT_EQ(QuickTimes::fromString(QuickTimes::toString(kind)), kind);
    }
    EXPECT_EQ(QuickTimes::toString(QuickTime::tomorrowMorning), "tomorrowMorning");
    // Names are matched with their exact case: "tenMinutes" style only, and anything else gives no
    // value instead of a default.
    EXPECT_EQ(QuickTimes::fromString("TenMinutes"), std::nullopt);
    EXPECT_EQ(QuickTimes::fromString(""), std::nullopt);
}

// Units are cut off, not rounded: 3599 seconds is 59 minutes, and one second short of two days is
// still "1 day ago". A time in the future reads "now", and so does NaN, which fails every ordered
// comparison with a limit.
TEST(ReminderTimesTest, Ago)
{
    struct Case {
        double seconds;
        const char* expected;
    } cases[] = {
        {59.9, "now"},
        {60, "1 min ago"},
        {3599, "59 min ago"},
        {3600, "1 h ago"},
        {86399, "23 h ago"},
        {86400, "1 day ago"},
        {2 * 86400 - 1, "1 day ago"},
        {2 * 86400, "2 days ago"},
        {1000 * 86400, "1000 days ago"},
        {-5, "now"},
        {std::numeric_limits<double>::quiet_NaN(), "now"},
    };
    for (const auto& c : cases) {
        // The first argument is the moment described and the second is now, so a positive number
        // of seconds lies in the past.
        EXPECT_EQ(ReminderTimes::ago(1000000, 1000000 + c.seconds), c.expected) << c.seconds;
    }
}

// The wording depends on the distance in days. Today and tomorrow are named, up to six days ahead
// the weekday is used, and from seven days on the date, since Monday 9 June would otherwise read
// like today's weekday. A past day, such as 1 June, is also given by date.
TEST(ReminderTimesTest, LabelsAndSentencesInTheUsersLocale)
{
    struct Case {
        const char* locale;
        int day, hour, minute;  // the reminder's time in June 2025; now is Monday 2 June 10:00
        const char* label;
        const char* sentence;
    } cases[] = {
        {"en_GB", 3, 9, 0, "Tomorrow 09:00", "tomorrow at 09:00"},
        {"en_US", 3, 9, 0, "Tomorrow 9:00\u202FAM", "tomorrow at 9:00\u202FAM"},
        {"en_GB", 2, 18, 30, "Today 18:30", "today at 18:30"},
        {"en_GB", 5, 9, 0, "Thu 09:00", "on Thursday at 09:00"},
        {"en_US", 8, 21, 15, "Sun 9:15\u202FPM", "on Sunday at 9:15\u202FPM"},
        {"en_GB", 9, 9, 0, "9 Jun 09:00", "on 9 Jun at 09:00"},
        {"en_US", 9, 9, 0, "Jun 9 9:00\u202FAM", "on Jun 9 at 9:00\u202FAM"},
        {"en_GB", 1, 9, 0, "1 Jun 09:00", "on 1 Jun at 09:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " June " + std::to_string(c.day));
        const Calendar calendar("Europe/London", c.locale);
        const Instant now = local(calendar, 2025, 6, 2, 10, 0);
        const Instant date = local(calendar, 2025, 6, c.day, c.hour, c.minute);
        EXPECT_EQ(ReminderTimes::label(date, now, calendar, c.locale), c.label);
        EXPECT_EQ(ReminderTimes::sentence(date, now, calendar, c.locale), c.sentence);
    }
    // Days are counted in the calendar's zone: 23:30 to 00:30 is the next day.
    const Calendar tokyo("Asia/Tokyo", "en_GB");
    // 23:30 in Tokyo is 14:30 UTC, and an hour later it is still the same day in UTC. Counting
    // days in UTC would therefore give "Today" here.
    const Instant lateEvening = local(tokyo, 2025, 6, 2, 23, 30);
    EXPECT_EQ(ReminderTimes::label(lateEvening + 3600, lateEvening, tokyo, "en_GB"), "Tomorrow 00:30");
}

TEST(ReminderTimesTest, Badge)
{
    const Calendar london("Europe/London", "en_GB");
    const Instant now = local(london, 2025, 6, 2, 10, 0);
    // 90 seconds are cut to one full minute, as in ago.
    EXPECT_EQ(ReminderTimes::badge(ClipReminder(now - 90, std::nullopt, 0), now, london, "en_GB"), "Due 1 min ago");
    // The time is an hour ahead, yet once passed through shown the reminder reads as due, and the
    // badge says "Due now" instead of giving a time to come.
    const ClipReminder dueAhead = ReminderRules::shown(ClipReminder(now + 3600, std::nullopt, 0), now);
    EXPECT_EQ(ReminderTimes::badge(dueAhead, now, london, "en_GB"), "Due now");
    const ClipReminder tomorrow = ClipReminder::at(local(london, 2025, 6, 3, 9, 0), true, now, london);
    // A reminder that is not yet due gets the same text as label, without the word "Due".
    EXPECT_EQ(ReminderTimes::badge(tomorrow, now, london, "en_GB"), "Tomorrow 09:00");
}

}
}
