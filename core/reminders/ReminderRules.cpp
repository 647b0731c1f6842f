/*
 * Decides when a reminder fires, when it is shown again and how several are ordered, without
 * keeping any state. A scheduled reminder waits for `fireDate`; `shown` turns it to due, after
 * which `needsShowing` and `nextCheck` go by the show count and the time of the last show.
 * `notified` only records the notification, and `moved` starts the cycle again. The changing
 * methods return a copy, so the caller has to store the result.
 */
#include "core/reminders/ReminderRules.h"

#include <algorithm>

namespace morvel {

namespace {

// Holds a pointer into the caller's items, which must outlive it. The fire date is worked out once
// here instead of at every comparison of the sort.
struct Ranked {
    const ReminderRules::Item* item;
    Instant fireDate;
    bool overdue;
};

std::vector<Uuid> ids(const std::vector<Ranked>& ranked)
{
    std::vector<Uuid> result;
    result.reserve(ranked.size());
    for (const auto& entry : ranked) {
        result.push_back(entry.item->id);
    }
    return result;
}

}

DateComponents ReminderRules::wallClockComponents(Instant instant, const Calendar& calendar)
{
    const auto f = calendar.fields(instant);
    if (!f) {
        // Empty components lack a date, so `fireDate` later falls back to `fireAt`.
        return {};
    }
    return {.year = f->year, .month = f->month, .day = f->day, .hour = f->hour, .minute = f->minute};
}

Instant ReminderRules::fireDate(const ClipReminder& reminder, const Calendar& calendar)
{
    if (!reminder.wallClock) {
        return reminder.fireAt;
    }
    const DateComponents& wall = *reminder.wallClock;
    // Without a full date there is no day to place the time on. A missing hour or minute is
    // tolerated below and reads as 9:00.
    if (!wall.year || !wall.month || !wall.day) {
        return reminder.fireAt;
    }
    const auto dayStart = calendar.startOfDay(*wall.year, *wall.month, *wall.day);
    if (!dayStart) {
        return reminder.fireAt;
    }
    // Skipped wall times move past the gap, repeated ones take the first occurrence. A stored
    // hour or minute out of range (hand-edited data) is not found here and falls to the lenient form.
    if (const auto onDay = calendar.settingTime(*dayStart, wall.hour.value_or(9), wall.minute.value_or(0), 0)) {
        return *onDay;
    }
    return calendar.instant(wall).value_or(reminder.fireAt);
}

DateComponents ReminderRules::triggerComponents(const ClipReminder& reminder, const Calendar& calendar)
{
    if (const auto& wall = reminder.wallClock) {
        // A floating trigger: that local time in whatever zone the machine is in.
        return {.year = wall->year,
                .month = wall->month,
                .day = wall->day,
                .hour = wall->hour.value_or(9),
                .minute = wall->minute.value_or(0),
                .second = 0};
    }
    DateComponents result;
    if (const auto f = calendar.fields(reminder.fireAt)) {
        result = {.year = f->year,
                  .month = f->month,
                  .day = f->day,
                  .hour = f->hour,
                  .minute = f->minute,
                  .second = f->second};
    }
    // The zone is pinned here because these fields describe a fixed instant; read in another zone
    // they would mean a different moment.
    result.timeZone = calendar.zoneId();
    return result;
}

bool ReminderRules::needsShowing(const ClipReminder& reminder, Instant now, const Calendar& calendar)
{
    if (reminder.state == ClipReminder::State::scheduled) {
        return fireDate(reminder, calendar) <= now;
    }
    // Once due, the fire date no longer matters. A reminder first shown at 1000 needs showing
    // again from 4600, and after the second show the count reaches `maxShows` and it stays quiet.
    // Without `lastShownAt` there is nothing to count the hour from, so the answer is no.
    return reminder.shownCount < maxShows && reminder.lastShownAt && now - *reminder.lastShownAt >= renudgeAfter;
}

// Mirrors the conditions of `needsShowing`: a change to one must be made in the other, or a
// wake-up would come at the wrong time or not at all.
std::optional<Instant> ReminderRules::nextCheck(const ClipReminder& reminder, const Calendar& calendar)
{
    if (reminder.state == ClipReminder::State::scheduled) {
        return fireDate(reminder, calendar);
    }
    if (reminder.shownCount < maxShows && reminder.lastShownAt) {
        return *reminder.lastShownAt + renudgeAfter;
    }
    return std::nullopt;
}

bool ReminderRules::isOverdue(const ClipReminder& reminder, Instant now, const Calendar& calendar)
{
    // A due reminder stays overdue even when its wall-clock time, read in a new time zone, lies
    // ahead again.
    return reminder.state == ClipReminder::State::due || fireDate(reminder, calendar) <= now;
}

ClipReminder ReminderRules::shown(const ClipReminder& reminder, Instant now)
{
    ClipReminder result = reminder;
    result.state = ClipReminder::State::due;
    // Capped, so a further show leaves the count at 2.
    result.shownCount = std::min(reminder.shownCount + 1, maxShows);
    result.lastShownAt = now;
    result.notifiedAt.reset();
    result.updatedAt = now;
    return result;
}

// State and show count stay as they were, so a notified reminder can still be shown on a card.
ClipReminder ReminderRules::notified(const ClipReminder& reminder, Instant now)
{
    ClipReminder result = reminder;
    result.notifiedAt = now;
    result.updatedAt = now;
    return result;
}

bool ReminderRules::shouldNotify(const ClipReminder& reminder)
{
    // `notifiedAt` limits this to one notification per chosen time; `moved` clears it by building
    // a new reminder.
    return reminder.state == ClipReminder::State::scheduled && !reminder.notifiedAt;
}

ClipReminder ReminderRules::moved(const ClipReminder& reminder, Instant to, bool wallClock, Instant now,
                                  const Calendar& calendar)
{
    // Building afresh resets the state, show count and both marks, so nothing of the old time
    // holds back the new one.
    ClipReminder result = ClipReminder::at(to, wallClock, now, calendar);
    result.createdAt = reminder.createdAt;
    return result;
}

std::vector<Uuid> ReminderRules::toShow(const std::vector<Item>& items, Instant now, const Calendar& calendar)
{
    std::vector<Ranked> ranked;
    for (const auto& item : items) {
        if (needsShowing(item.reminder, now, calendar)) {
            // The overdue flag plays no part in this sort, hence the plain false.
            ranked.push_back({&item, fireDate(item.reminder, calendar), false});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.fireDate < b.fireDate; });
    return ids(ranked);
}

std::vector<Uuid> ReminderRules::listOrder(const std::vector<Item>& items, Instant now, const Calendar& calendar)
{
    std::vector<Ranked> ranked;
    ranked.reserve(items.size());
    for (const auto& item : items) {
        ranked.push_back({&item, fireDate(item.reminder, calendar), isOverdue(item.reminder, now, calendar)});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        // The group is compared before the date, because a due reminder can have a later fire date
        // than a scheduled one.
        if (a.overdue != b.overdue) {
            return a.overdue;
        }
        return a.fireDate < b.fireDate;
    });
    return ids(ranked);
}

}
