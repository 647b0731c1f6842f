#pragma once

#include "core/base/Calendar.h"
#include "core/base/DateComponents.h"
#include "core/base/Instant.h"
#include "core/base/Uuid.h"
#include "core/reminders/ClipReminder.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace morvel {

// The life of a reminder once it is set: when it fires, when it is shown or notified, how it
// is rescheduled and how reminders are ordered. Pure; `now` and the calendar come from the caller.
struct ReminderRules {
    static constexpr double renudgeAfter = 3600;
    static constexpr std::int64_t maxShows = 2;
    static constexpr double cardSeconds = 12;
    static constexpr double undoSeconds = 5;
    static constexpr double minimumLead = 60;

    // One clip's reminder, as the lists below take them.
    struct Item {
        Uuid id;
        ClipReminder reminder;
        bool operator==(const Item&) const = default;
    };

    // The year, month, day, hour and minute of `instant` in the calendar (no seconds).
    static DateComponents wallClockComponents(Instant instant, const Calendar& calendar);

    // The effective fire date: a wall-clock reminder fires at its local time in `calendar`,
    // any other at `fireAt`.
    static Instant fireDate(const ClipReminder& reminder, const Calendar& calendar);
    // Date fields of a one-time calendar trigger for a backup notification.
    static DateComponents triggerComponents(const ClipReminder& reminder, const Calendar& calendar);

    static bool needsShowing(const ClipReminder& reminder, Instant now, const Calendar& calendar);
    // When the reminder may next need showing; nothing when it never will without a change.
    static std::optional<Instant> nextCheck(const ClipReminder& reminder, const Calendar& calendar);
    static bool isOverdue(const ClipReminder& reminder, Instant now, const Calendar& calendar);

    // The reminder after a card showed it / after a system notification was posted for it.
    static ClipReminder shown(const ClipReminder& reminder, Instant now);
    static ClipReminder notified(const ClipReminder& reminder, Instant now);
    static bool shouldNotify(const ClipReminder& reminder);
    // Rescheduled to `to`; keeps `createdAt`.
    static ClipReminder moved(const ClipReminder& reminder, Instant to, bool wallClock, Instant now,
                              const Calendar& calendar);

    // The reminders to show now, earliest fire date first (stable).
    static std::vector<Uuid> toShow(const std::vector<Item>& items, Instant now, const Calendar& calendar);
    // All reminders, overdue ones first, each group by earliest fire date (stable).
    static std::vector<Uuid> listOrder(const std::vector<Item>& items, Instant now, const Calendar& calendar);
};

}
