/*
 * Builds the preset times offered for a reminder and the short texts that describe a reminder's
 * time. Presets are either a fixed number of seconds from now or a set hour on a day worked out by
 * the calendar, and those the calendar cannot form are left out. Labels and sentences share one
 * routine that chooses its wording by the distance in days, while a badge switches to an elapsed
 * time once the reminder is overdue. Nothing is stored between calls: now, the calendar and the
 * locale are passed in.
 */
#include "core/reminders/ReminderTimes.h"

#include "core/base/DateFormat.h"
#include "core/reminders/ReminderRules.h"

#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

// Matches the weekday numbering of Calendar::fields, where Sunday is 1.
constexpr int kMonday = 2;

// The fixed words around a formatted time, by day distance: 0, 1, 2 to 6, any other.
struct Wording {
    const char* today;
    const char* tomorrow;
    const char* before;           // before a weekday or a date
    const char* weekdaySkeleton;  // for 2 to 6 days ahead
    const char* between;          // between the weekday or date and the time
};

// Gives texts such as "Today 9:00" or "Wed 9:00", with the weekday abbreviated by EEE.
constexpr Wording kLabel = {"Today ", "Tomorrow ", "", "EEE", " "};
// Gives "on Wednesday at 9:00", made to sit inside a sentence, with the full weekday name from
// EEEE.
constexpr Wording kSentence = {"today at ", "tomorrow at ", "on ", "EEEE", " at "};

std::string phrase(const Wording& words, Instant date, Instant now, const Calendar& calendar, const std::string& locale)
{
    const std::string time = ReminderTimes::timeString(date, calendar, locale);
    // A distance the calendar cannot work out counts as 0 and so reads as today.
    const int distance = calendar.dayDistance(now, date).value_or(0);
    if (distance == 0) {
        return words.today + time;
    }
    if (distance == 1) {
        return words.tomorrow + time;
    }
    // Seven days ahead has the same weekday name as today, so from there on, and for past days,
    // the day and month are shown instead.
    const char* skeleton = distance >= 2 && distance <= 6 ? words.weekdaySkeleton : "dMMM";
    return words.before + DateFormat::skeleton(date, skeleton, calendar, locale) + words.between + time;
}

// hour:00:00 on the day that starts at `dayStart`, if the calendar can form it.
std::optional<Instant> atHour(const std::optional<Instant>& dayStart, int hour, const Calendar& calendar)
{
    return dayStart ? calendar.settingTime(*dayStart, hour, 0, 0) : std::nullopt;
}

}

std::vector<QuickTimeOption> ReminderTimes::options(Instant now, const Calendar& calendar, bool includeTenMinutes)
{
    std::vector<QuickTimeOption> result;
    if (includeTenMinutes) {
        // The last value is false for options counted from now and true for those set to an hour
        // of a calendar day.
        result.push_back({QuickTime::tenMinutes, "In 10 minutes", now + 600, false});
    }
    result.push_back({QuickTime::inOneHour, "In 1 hour", now + 3600, false});

    const auto fields = calendar.fields(now);
    const auto today = calendar.startOfDay(now);
    const auto tomorrow = today ? calendar.addingDays(*today, 1) : std::nullopt;
    // From 17:00 on, this option is dropped.
    if (fields && fields->hour < 17) {
        if (const auto evening = atHour(today, eveningHour, calendar)) {
            result.push_back({QuickTime::thisEvening, "This evening", *evening, true});
        }
    }
    bool morningToday = false;
    // Before 5:00 the coming morning still belongs to today, so at 2:00 the option reads "This
    // morning". It keeps the tomorrowMorning kind, so looking it up by kind still works.
    if (fields && fields->hour < 5) {
        if (const auto morning = atHour(today, morningHour, calendar)) {
            result.push_back({QuickTime::tomorrowMorning, "This morning", *morning, true});
            morningToday = true;
        }
    }
    // Also the fallback when today's morning could not be formed.
    if (!morningToday) {
        if (const auto morning = atHour(tomorrow, morningHour, calendar)) {
            result.push_back({QuickTime::tomorrowMorning, "Tomorrow morning", *morning, true});
        }
    }
    if (const auto nextWeek = atHour(nextMonday(now, calendar), morningHour, calendar)) {
        // On a Sunday from 5:00 on, tomorrow morning and next Monday morning are the same instant,
        // so the second is not listed again.
        const bool repeats = std::any_of(result.begin(), result.end(),
                                         [&](const QuickTimeOption& option) { return option.date == *nextWeek; });
        if (!repeats) {
            result.push_back({QuickTime::nextWeek, "Next week", *nextWeek, true});
        }
    }
    return result;
}

// Can be empty for a valid kind, since it searches the same list: thisEvening after 17:00, or
// nextWeek on a Sunday when it repeats tomorrow morning.
std::optional<QuickTimeOption> ReminderTimes::option(QuickTime kind, Instant now, const Calendar& calendar)
{
    for (auto& option : options(now, calendar, true)) {
        if (option.kind == kind) {
            return option;
        }
    }
    return std::nullopt;
}

std::string ReminderTimes::label(Instant date, Instant now, const Calendar& calendar, const std::string& locale)
{
    return phrase(kLabel, date, now, calendar, locale);
}

std::string ReminderTimes::sentence(Instant date, Instant now, const Calendar& calendar, const std::string& locale)
{
    return phrase(kSentence, date, now, calendar, locale);
}

std::string ReminderTimes::badge(const ClipReminder& reminder, Instant now, const Calendar& calendar,
                                 const std::string& locale)
{
    const Instant fireDate = ReminderRules::fireDate(reminder, calendar);
    if (ReminderRules::isOverdue(reminder, now, calendar)) {
        // Reads "Due now" during the first minute and "Due 5 min ago" later.
        return "Due " + ago(fireDate, now);
    }
    return label(fireDate, now, calendar, locale);
}

std::string ReminderTimes::ago(Instant from, Instant now)
{
    const double seconds = now - from;
    // Negative, NaN and (for instants that cannot occur) infinite ages all read as "now".
    if (!(seconds >= 60) || !std::isfinite(seconds)) {
        return "now";
    }
    // Amounts are cut down, not rounded: 3599 seconds is "59 min ago" and 7199 seconds is "1 h
    // ago".
    if (seconds < 3600) {
        return std::to_string(static_cast<long long>(seconds / 60)) + " min ago";
    }
    if (seconds < 86400) {
        return std::to_string(static_cast<long long>(seconds / 3600)) + " h ago";
    }
    // Days here are blocks of 86400 seconds, not calendar days, so 47 hours reads "1 day ago".
    const auto days = static_cast<long long>(seconds / 86400);
    return days == 1 ? "1 day ago" : std::to_string(days) + " days ago";
}

// Returns the start of the first Monday after the day of the given instant, never that day itself.
std::optional<Instant> ReminderTimes::nextMonday(Instant after, const Calendar& calendar)
{
    const auto start = calendar.startOfDay(after);
    if (!start) {
        return std::nullopt;
    }
    // Starting at 1 skips the current day, and going up to 7 lets a Monday reach the next one. A
    // day the calendar cannot form is passed over.
    for (int days = 1; days <= 7; ++days) {
        const auto day = calendar.addingDays(*start, days);
        const auto fields = day ? calendar.fields(*day) : std::nullopt;
        if (fields && fields->weekday == kMonday) {
            return day;
        }
    }
    return std::nullopt;
}

std::string ReminderTimes::timeString(Instant instant, const Calendar& calendar, const std::string& locale)
{
    // In a skeleton, "j" stands for the locale's preferred hour format, so the same call gives a
    // 12-hour or 24-hour time.
    return DateFormat::skeleton(instant, "jmm", calendar, locale);
}

}
