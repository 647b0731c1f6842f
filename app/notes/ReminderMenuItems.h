#pragma once
#include "app/popup/MenuEntry.h"
#include "core/base/Uuid.h"

#include <functional>

namespace morvel {

class ReminderScheduler;
struct ClipItem;
class Calendar;

// The reminder entries of a clip's menu: "Remind me" (or "Change reminder") with the quick times
// and "Pick a time…", and "Remove reminder" when the clip has one; and the menu of a card's
// reminder badge.
struct ReminderMenuItems {
    // Opens the reminder sheet for a clip.
    using PickTime = std::function<void(const Uuid&)>;

    static std::vector<MenuEntry> entries(const ClipItem& item, ReminderScheduler& reminders, const PickTime& pickTime,
                                          double now, const Calendar& calendar);
    // The quick times, "Pick a time…" and "Remove reminder".
    static std::vector<MenuEntry> badgeEntries(const ClipItem& item, ReminderScheduler& reminders,
                                               const PickTime& pickTime, double now, const Calendar& calendar);

private:
    static std::vector<MenuEntry> quickTimes(const Uuid& id, ReminderScheduler& reminders, const PickTime& pickTime,
                                             double now, const Calendar& calendar);
};

}
