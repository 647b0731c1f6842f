/*
 * Builds the reminder entries of two menus from the same list of quick times, worked out for the
 * given moment and calendar. entries() puts that list in a submenu, while badgeEntries() lays it
 * out flat. Nothing changes until an entry is clicked; its action then calls the scheduler or the
 * pick-time callback.
 */
#include "app/notes/ReminderMenuItems.h"

#include "app/notes/ReminderScheduler.h"
#include "app/store/ClipItem.h"
#include "core/reminders/ReminderTimes.h"

namespace morvel {

std::vector<MenuEntry> ReminderMenuItems::quickTimes(const Uuid& id, ReminderScheduler& reminders,
                                                     const PickTime& pickTime, double now, const Calendar& calendar)
{
    std::vector<MenuEntry> entries;
    for (const QuickTimeOption& option : ReminderTimes::options(now, calendar, false)) {
        const QString title =
            QString::fromStdString(option.title) + QStringLiteral(" · ")
            + QString::fromStdString(ReminderTimes::label(option.date, now, calendar, calendar.locale()));
        // The scheduler is held by reference and must outlive the menu; the option and id are
        // copies, as both the loop and the caller's clip may be gone by the click.
        entries.push_back(MenuEntry::item(title, {}, [&reminders, option, id] {
            // The time is worked out again at the click; the one shown stands in when it is no longer offered.
            reminders.set(option.kind, option, id);
        }));
    }
    if (pickTime) {
        entries.push_back(MenuEntry::separator());
        entries.push_back(MenuEntry::item(QStringLiteral("Pick a time…"), {}, [pickTime, id] { pickTime(id); }));
    }
    return entries;
}

std::vector<MenuEntry> ReminderMenuItems::entries(const ClipItem& item, ReminderScheduler& reminders,
                                                  const PickTime& pickTime, double now, const Calendar& calendar)
{
    // The clip's state is read when the menu is built: it picks the submenu's title and whether
    // removal is offered.
    const bool has = item.details().reminder.has_value();
    std::vector<MenuEntry> entries;
    entries.push_back(MenuEntry::submenu(has ? QStringLiteral("Change reminder") : QStringLiteral("Remind me"),
                                         QStringLiteral("alarm"),
                                         quickTimes(item.id, reminders, pickTime, now, calendar)));
    if (has)
        entries.push_back(MenuEntry::item(QStringLiteral("Remove reminder"),
                                          QStringLiteral("alarm.waves.left.and.right"),
                                          [&reminders, id = item.id] { reminders.clear(id); }));
    return entries;
}

// Removal is offered without looking at the clip's reminder, so this menu is meant for a clip that
// has one.
std::vector<MenuEntry> ReminderMenuItems::badgeEntries(const ClipItem& item, ReminderScheduler& reminders,
                                                       const PickTime& pickTime, double now, const Calendar& calendar)
{
    std::vector<MenuEntry> entries = quickTimes(item.id, reminders, pickTime, now, calendar);
    entries.push_back(MenuEntry::separator());
    entries.push_back(
        MenuEntry::item(QStringLiteral("Remove reminder"), {}, [&reminders, id = item.id] { reminders.clear(id); }));
    return entries;
}

}
