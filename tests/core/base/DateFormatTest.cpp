/*
 * Checks the formatting and strict reading of dates against one fixed instant, so that no result
 * depends on the current time. Locale and time zone are passed in explicitly: the calendar
 * supplies the zone, and the locale argument picks the language and pattern. The evening hour
 * matters, because the same instant is already the next day in Tokyo.
 */
#include "core/base/DateFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace morvel {
namespace {

// 2025-06-02 21:05:00 UTC, a Monday.
const Instant kMondayEvening = instantFromUnixSeconds(1748898300);

TEST(DateFormatTest, SkeletonsUseTheLocalesBestPatternInTheCalendarsZone)
{
    // The instant is 21:05 in UTC, 17:05 in New York on summer time and 06:05 on Tuesday in Tokyo.
    // A zone that is ignored therefore shows up in the hour as well as in the weekday.
    struct Case {
        const char* locale;
        const char* zone;
        const char* skeleton;
        const char* expected;
    } cases[] = {
        {"en_US", "UTC", "jmm", "9:05\u202FPM"},  // CLDR puts a narrow no-break space before the marker
        {"en_GB", "UTC", "jmm", "21:05"},        {"en_US", "America/New_York", "jmm", "5:05\u202FPM"},
        {"en_GB", "Asia/Tokyo", "jmm", "06:05"}, {"en_US", "UTC", "dMMM", "Jun 2"},
        {"en_GB", "UTC", "dMMM", "2 Jun"},       {"en_GB", "Asia/Tokyo", "EEE", "Tue"},
        {"en_US", "UTC", "EEEE", "Monday"},      {"de_DE", "UTC", "EEEE", "Montag"},
        {"th_TH", "UTC", "y", "2025"},  // Gregorian years whatever the locale's own calendar
        {"fa_IR", "UTC", "y", "۲۰۲۵"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " " + c.skeleton);
        EXPECT_EQ(DateFormat::skeleton(kMondayEvening, c.skeleton, Calendar(c.zone, c.locale), c.locale), c.expected);
    }
    EXPECT_EQ(DateFormat::bestPattern("jmm", "en_US"), "h:mm\u202Fa");
    // A date that is not a number gives empty text rather than a failure.
    EXPECT_EQ(DateFormat::skeleton(std::numeric_limits<double>::quiet_NaN(), "jmm", Calendar::utc(), "en_US"), "");
}

TEST(DateFormatTest, Styles)
{
    // London is an hour ahead of UTC in June, so it is 22:05 there and still 2 June.
    const Calendar london("Europe/London", "en_GB");
    using Style = DateFormat::Style;
    EXPECT_EQ(DateFormat::styled(kMondayEvening, Style::longStyle, Style::none, london, "en_GB"), "2 June 2025");
    EXPECT_EQ(DateFormat::styled(kMondayEvening, Style::shortStyle, Style::shortStyle, Calendar::utc(), "en_US"),
              "6/2/25, 9:05\u202FPM");
    // The same styles in another zone (formatters are kept per zone).
    EXPECT_EQ(DateFormat::styled(kMondayEvening, Style::shortStyle, Style::shortStyle, Calendar("Asia/Tokyo", "en_US"),
                                 "en_US"),
              "6/3/25, 6:05\u202FAM");
    EXPECT_EQ(DateFormat::styled(std::numeric_limits<double>::quiet_NaN(), Style::shortStyle, Style::none,
                                 Calendar::utc(), "en_US"),
              "");
}

TEST(DateFormatTest, FixedDayFormatIsStrict)
{
    const Calendar utc = Calendar::utc();
    EXPECT_EQ(DateFormat::parseFixedDay("2025-03-05", utc), instantFromUnixSeconds(1741132800));
    EXPECT_EQ(DateFormat::parseFixedDay("2024-02-29", utc), instantFromUnixSeconds(1709164800));
    // Each text breaks one rule: two-digit fields, a day that exists, no surrounding spaces,
    // hyphens as separators, or ASCII digits only. A lenient number parser would take the sign in
    // "+025", and a lenient calendar would roll 30 February into March.
    for (const char* bad : {"", "2025-3-5", "2025-02-30", "2023-02-29", "2025-13-01", "2025-00-10", "2025-03-05 ",
                            " 2025-03-05", "2025/03/05", "+025-03-05", "２０２５-03-05"}) {
        EXPECT_EQ(DateFormat::parseFixedDay(bad, utc), std::nullopt) << bad;
    }
    // The day is read in the calendar's zone.
    const Calendar tokyo("Asia/Tokyo", "ja_JP");
    // Midnight in Tokyo comes nine hours before midnight UTC, so the same day text gives an
    // earlier instant.
    EXPECT_EQ(DateFormat::parseFixedDay("2025-03-05", tokyo), instantFromUnixSeconds(1741132800 - 9 * 3600));
    EXPECT_EQ(DateFormat::fixedDay(kMondayEvening, utc), "2025-06-02");
    EXPECT_EQ(DateFormat::fixedDay(kMondayEvening, tokyo), "2025-06-03");
}

TEST(DateFormatTest, RelativePhrasesNameTheLargestUnit)
{
    const Calendar utc = Calendar::utc();
    // Negative offsets lie in the past. Seven days are already a week, and 400 days back from June
    // 2025 falls in 2024, hence "last year".
    struct Case {
        double offset;  // date minus now, seconds
        const char* locale;
        const char* expected;
    } cases[] = {
        {-86400, "en_US", "yesterday"},       {-3 * 3600, "en_US", "3 hours ago"}, {-60, "en_US", "1 minute ago"},
        {-30, "en_US", "30 seconds ago"},     {2 * 86400, "en_US", "in 2 days"},   {-7 * 86400, "en_US", "last week"},
        {-400 * 86400, "en_US", "last year"}, {-86400, "de_DE", "gestern"},        {0, "en_US", "now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + c.locale);
        EXPECT_EQ(DateFormat::relative(kMondayEvening + c.offset, kMondayEvening, utc, c.locale), c.expected);
    }
    // Numeric phrasing keeps the count where the default would use a word: a day back is "1 day
    // ago", not "yesterday".
    const auto numeric = [&](double offset) {
        return DateFormat::relative(kMondayEvening + offset, kMondayEvening, utc, "en_US",
                                    DateFormat::Phrasing::numeric);
    };
    EXPECT_EQ(numeric(-86400), "1 day ago");
    EXPECT_EQ(numeric(7 * 86400), "in 1 week");
    EXPECT_EQ(numeric(5 * 3600), "in 5 hours");
    // 28 hours are one day and four hours; the phrase names the day and drops the rest.
    EXPECT_EQ(numeric(28 * 3600), "in 1 day");
}

}
}
