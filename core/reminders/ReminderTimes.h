#pragma once

#include "core/base/Calendar.h"
#include "core/base/Instant.h"
#include "core/reminders/ClipReminder.h"
#include "core/reminders/QuickTime.h"
#include "core/reminders/QuickTimeOption.h"

#include <optional>
#include <string>
#include <vector>

namespace morvel {

// Ready-made reminder times and the wording of reminder times. The fixed words are English;
// times, weekdays and months are formatted for `locale` in the calendar's zone.
struct ReminderTimes {
    static constexpr int morningHour = 9;
    static constexpr int eveningHour = 18;

    // The choices that make sense at `now`, in display order.
    static std::vector<QuickTimeOption> options(Instant now, const Calendar& calendar, bool includeTenMinutes);
    // The first offered choice of that kind (ten minutes included); nothing when not offered now.
    static std::optional<QuickTimeOption> option(QuickTime kind, Instant now, const Calendar& calendar);

    // "Tomorrow 9:00 AM", "Fri 9:00 AM", "12 Jun 9:00 AM".
    static std::string label(Instant date, Instant now, const Calendar& calendar, const std::string& locale);
    // "tomorrow at 9:00 AM", "on Friday at 9:00 AM".
    static std::string sentence(Instant date, Instant now, const Calendar& calendar, const std::string& locale);
    // "Due 5 min ago" when overdue, else the label of its fire date.
    static std::string badge(const ClipReminder& reminder, Instant now, const Calendar& calendar,
                             const std::string& locale);
    // "now", "5 min ago", "3 h ago", "1 day ago", "4 days ago".
    static std::string ago(Instant from, Instant now);

    // The start of the first Monday strictly after the day of `after`.
    static std::optional<Instant> nextMonday(Instant after, const Calendar& calendar);
    // The locale's hour and minute ("jmm").
    static std::string timeString(Instant instant, const Calendar& calendar, const std::string& locale);
};

}
