#pragma once
#include "app/popup/MenuEntry.h"

#include <functional>

namespace morvel {

class ReminderScheduler;
struct ClipItem;
class Calendar;

// The reminder entries of a clip's menu: "Remind me" (or "Change reminder") with the quick times,
// and "Remove reminder" when the clip has one.
struct ReminderMenuItems {
    static std::vector<MenuEntry> entries(const ClipItem& item, ReminderScheduler& reminders, double now,
                                          const Calendar& calendar);
};

}
