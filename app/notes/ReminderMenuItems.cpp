#include "app/notes/ReminderMenuItems.h"

#include "app/notes/ReminderScheduler.h"
#include "app/store/ClipItem.h"
#include "core/reminders/ReminderTimes.h"

namespace morvel {

std::vector<MenuEntry> ReminderMenuItems::entries(const ClipItem& item, ReminderScheduler& reminders, double now,
                                                  const Calendar& calendar)
{
    std::vector<MenuEntry> quickTimes;
    for (const QuickTimeOption& option : ReminderTimes::options(now, calendar, false)) {
        const QString title =
            QString::fromStdString(option.title) + QStringLiteral(" · ")
            + QString::fromStdString(ReminderTimes::label(option.date, now, calendar, calendar.locale()));
        quickTimes.push_back(MenuEntry::item(title, {}, [&reminders, option, id = item.id] {
            // The time is worked out again at the click; the one shown stands in when it is no longer offered.
            reminders.set(option.kind, option, id);
        }));
    }
    const bool has = item.details().reminder.has_value();
    std::vector<MenuEntry> entries;
    entries.push_back(MenuEntry::submenu(has ? QStringLiteral("Change reminder") : QStringLiteral("Remind me"),
                                         QStringLiteral("alarm"), std::move(quickTimes)));
    if (has)
        entries.push_back(MenuEntry::item(QStringLiteral("Remove reminder"),
                                          QStringLiteral("alarm.waves.left.and.right"),
                                          [&reminders, id = item.id] { reminders.clear(id); }));
    return entries;
}

}
