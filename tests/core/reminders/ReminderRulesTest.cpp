/*
 * Pins when a reminder fires, when it is shown or notified, how lists are sorted and which surface
 * presents it. The rules work on a reminder, a time and a calendar that are passed in; shown,
 * notified and moved return a changed copy, so the tests build a life cycle by feeding one result
 * into the next. A reminder with a wall clock is resolved anew in the calendar at hand, and its
 * stored fireAt serves only as the fallback.
 */
#include "core/reminders/ReminderPresentation.h"
#include "core/reminders/ReminderRules.h"

#include "ReminderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvel {
namespace {

using testing::local;
using testing::wall;

// A time inside a spring gap moves to the first moment after it, so 02:30 in New York becomes
// 03:00 and not 03:30. A missing hour and minute mean 09:00, and hour 25 rolls over to 01:00 on
// the next day. Without a day no date can be formed, so fireAt is used.
TEST(ReminderRulesTest, WallClockRemindersFireAtTheirLocalTimeInTheCalendarAtHand)
{
    const Calendar newYork("America/New_York", "en_US");
    const Calendar london("Europe/London", "en_GB");
    const Calendar tokyo("Asia/Tokyo", "ja_JP");
    // Far from all the wall times in the table, so getting this value back proves that fireAt was
    // used.
    const Instant fallback = 12345;
    struct Case {
        const char* name;
        std::optional<DateComponents> wallClock;
        const Calendar& calendar;
        const char* expected;  // local wall time in that calendar; nullptr: fireAt
    } cases[] = {
        {"plain instant", std::nullopt, tokyo, nullptr},
        {"09:00 after moving to Tokyo", DateComponents{.year = 2025, .month = 6, .day = 2, .hour = 9, .minute = 0},
         tokyo, "2025-06-02 09:00"},
        {"New York gap", DateComponents{.year = 2025, .month = 3, .day = 9, .hour = 2, .minute = 30}, newYork,
         "2025-03-09 03:00"},
        {"London gap", DateComponents{.year = 2025, .month = 3, .day = 30, .hour = 1, .minute = 30}, london,
         "2025-03-30 02:00"},
        {"no hour or minute", DateComponents{.year = 2025, .month = 6, .day = 2}, london, "2025-06-02 09:00"},
        {"lenient hour 25", DateComponents{.year = 2025, .month = 6, .day = 2, .hour = 25, .minute = 0}, london,
         "2025-06-03 01:00"},
        {"no day", DateComponents{.year = 2025, .month = 6, .hour = 9, .minute = 0}, london, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the creation time, which has no part in the fire date.
        ClipReminder reminder(fallback, c.wallClock, 0);
        const Instant fire = ReminderRules::fireDate(reminder, c.calendar);
        if (c.expected) {
            EXPECT_EQ(wall(c.calendar, fire), c.expected);
        } else {
            EXPECT_EQ(fire, fallback);
        }
    }

    // Repeated wall times take the first: 01:30 EDT, not EST; 01:30 BST, not GMT (instants from zdump).
    const ClipReminder fallBack(0, DateComponents{.year = 2025, .month = 11, .day = 2, .hour = 1, .minute = 30}, 0);
    // 01:30 at UTC-4 is 05:30 UTC. Taking the second 01:30, at UTC-5, would give a value 3600
    // greater.
    EXPECT_EQ(ReminderRules::fireDate(fallBack, newYork), instantFromUnixSeconds(1762061400));
    const ClipReminder londonFallBack(0, DateComponents{.year = 2025, .month = 10, .day = 26, .hour = 1, .minute = 30},
                                      0);
    // 01:30 BST is 00:30 UTC; the later 01:30 GMT would again be 3600 s more.
    EXPECT_EQ(ReminderRules::fireDate(londonFallBack, london), instantFromUnixSeconds(1761438600));
}

TEST(ReminderRulesTest, TriggerComponents)
{
    const Calendar london("Europe/London", "en_GB");
    // A reminder bound to an instant names its time zone and keeps its seconds, so the components
    // still mean the same moment after the user travels.
    const ClipReminder pinned(local(london, 2025, 6, 2, 9, 30, 15), std::nullopt, 0);
    EXPECT_EQ(
        ReminderRules::triggerComponents(pinned, london),
        (DateComponents{
            .year = 2025, .month = 6, .day = 2, .hour = 9, .minute = 30, .second = 15, .timeZone = "Europe/London"}));

    // A wall-clock reminder carries no time zone, so its components follow local time. The missing
    // time becomes 09:00:00, the same default that fireDate uses.
    const ClipReminder floating(0, DateComponents{.year = 2025, .month = 6, .day = 2}, 0);
    EXPECT_EQ(ReminderRules::triggerComponents(floating, london),
              (DateComponents{.year = 2025, .month = 6, .day = 2, .hour = 9, .minute = 0, .second = 0}));
}

// A reminder is shown at its fire date and once more 3600 s after the first showing, then no more.
// Being overdue depends only on the fire date, so it stays true after the last showing.
TEST(ReminderRulesTest, ShowingAndNotifyingAcrossTheLifecycle)
{
    const Calendar utc = Calendar::utc();
    const Instant fire = 1000000;
    const ClipReminder scheduled(fire, std::nullopt, 0);
    const ClipReminder shownOnce = ReminderRules::shown(scheduled, fire);
    const ClipReminder shownTwice = ReminderRules::shown(shownOnce, fire + 3600);
    // The state is set by hand because shown would also set the count and the time. With no last
    // showing there is nothing to count 3600 s from, so no check is planned.
    ClipReminder dueNeverShown = scheduled;
    dueNeverShown.state = ClipReminder::State::due;

    struct Case {
        const char* name;
        // A reference, so the reminders above must outlive the table.
        const ClipReminder& reminder;
        Instant now;
        bool needsShowing;
        std::optional<Instant> nextCheck;
        bool overdue;
    } cases[] = {
        {"scheduled, ahead", scheduled, fire - 1, false, fire, false},
        {"scheduled, at fire date", scheduled, fire, true, fire, true},
        {"shown once, 3599 s later", shownOnce, fire + 3599, false, fire + 3600, true},
        {"shown once, 3600 s later", shownOnce, fire + 3600, true, fire + 3600, true},
        {"shown twice", shownTwice, fire + 100000, false, std::nullopt, true},
        {"due, never shown", dueNeverShown, fire + 100000, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In each row needsShowing is true exactly when nextCheck has a value and now has reached
        // it. The two must agree, or a timer set for nextCheck would wake up with nothing to show.
        EXPECT_EQ(ReminderRules::needsShowing(c.reminder, c.now, utc), c.needsShowing);
        EXPECT_EQ(ReminderRules::nextCheck(c.reminder, utc), c.nextCheck);
        EXPECT_EQ(ReminderRules::isOverdue(c.reminder, c.now, utc), c.overdue);
    }

    EXPECT_EQ(shownOnce.state, ClipReminder::State::due);
    EXPECT_EQ(shownOnce.shownCount, 1);
    EXPECT_EQ(shownTwice.shownCount, 2);
    // The count stops at 2, however often the reminder is shown again.
    EXPECT_EQ(ReminderRules::shown(shownTwice, fire + 9000).shownCount, 2);
    EXPECT_EQ(shownTwice.lastShownAt, fire + 3600);
    EXPECT_EQ(shownTwice.updatedAt, fire + 3600);

    // Notified once per scheduling; a card show clears the mark; due reminders are never notified.
    EXPECT_TRUE(ReminderRules::shouldNotify(scheduled));
    const ClipReminder notified = ReminderRules::notified(scheduled, fire + 5);
    EXPECT_FALSE(ReminderRules::shouldNotify(notified));
    EXPECT_EQ(notified.notifiedAt, fire + 5);
    EXPECT_EQ(notified.updatedAt, fire + 5);
    // Notifying leaves the state as scheduled, so the reminder can still be shown as a card.
    EXPECT_EQ(notified.state, ClipReminder::State::scheduled);
    // The cleared mark does not lead to a second notification, because shown also makes the
    // reminder due.
    EXPECT_EQ(ReminderRules::shown(notified, fire + 9).notifiedAt, std::nullopt);
    EXPECT_FALSE(ReminderRules::shouldNotify(dueNeverShown));

    // Moving starts a new scheduling: the state, the count, the last showing and the notification
    // mark are all reset.
    const ClipReminder moved = ReminderRules::moved(shownTwice, fire + 86400, false, fire + 7200, utc);
    ClipReminder expected(fire + 86400, std::nullopt, fire + 7200);
    // The constructor sets both timestamps to the time of the move, but a moved reminder keeps its
    // original creation time.
    expected.createdAt = scheduled.createdAt;
    EXPECT_EQ(moved, expected);
    // With the flag set, the wall clock is derived from the new fire date, even though the old
    // reminder had none.
    EXPECT_EQ(ReminderRules::moved(shownTwice, fire, true, fire, utc).wallClock,
              ReminderRules::wallClockComponents(fire, utc));
}

TEST(ReminderRulesTest, ListsAreOrderedByFireDateStably)
{
    const Calendar utc = Calendar::utc();
    const Instant now = 2000000;
    const auto id = [](std::uint8_t n) {
        Uuid u;
        u.bytes[15] = n;
        return u;
    };
    const ClipReminder ahead(now + 3600, std::nullopt, 0);
    const ClipReminder passedHourAgo(now - 3600, std::nullopt, 0);
    // It fired a day ago but was last shown 400 s ago, so its second showing is due at now + 3200.
    const ClipReminder dueYesterday = ReminderRules::shown(ClipReminder(now - 86400, std::nullopt, 0), now - 400);
    const ClipReminder alsoPassedHourAgo(now - 3600, std::nullopt, 0);
    // Items 2 and 4 have the same fire date, and only their place in this list decides between
    // them.
    const std::vector<ReminderRules::Item> items = {
        {id(1), ahead}, {id(2), passedHourAgo}, {id(3), dueYesterday}, {id(4), alsoPassedHourAgo}};

    // The earliest fire date comes first, whether or not the reminder is already due, and ties
    // keep the order of the input.
    EXPECT_EQ(ReminderRules::listOrder(items, now, utc), (std::vector<Uuid>{id(3), id(2), id(4), id(1)}));
    // The due reminder was shown 400 s ago, so it waits for its re-nudge; the future one is left out.
    EXPECT_EQ(ReminderRules::toShow(items, now, utc), (std::vector<Uuid>{id(2), id(4)}));
    // An hour later the second showing of item 3 has come, and item 1 reaches its fire date at
    // exactly this moment, which counts.
    EXPECT_EQ(ReminderRules::toShow(items, now + 3600, utc), (std::vector<Uuid>{id(3), id(2), id(4), id(1)}));
}

// Reasons for a notification are checked first, then reasons to wait, and a card is used only when
// neither applies. If waiting came first, an open popup would hold back a reminder that can never
// become a card.
TEST(ReminderPresentationTest, Surface)
{
    using Surface = ReminderPresentation::Surface;
    struct Case {
        ReminderPresentation::Situation situation;
        Surface expected;
    } cases[] = {
        {{false, false, false, false, false, false}, Surface::notification},
        {{true, true, false, false, false, false}, Surface::notification},
        {{true, false, true, false, false, false}, Surface::notification},
        {{true, false, false, true, false, true}, Surface::notification},  // cards off beats the open popup
        {{true, false, false, true, false, false}, Surface::wait},
        {{true, false, false, false, true, false}, Surface::wait},
        {{true, false, false, false, false, false}, Surface::card},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The rows have no names, so the index identifies a failing one.
        EXPECT_EQ(ReminderPresentation::surface(cases[i].situation), cases[i].expected) << "case " << i;
    }
}

// Either flag alone rules presence out, even at 0 seconds, and the 120 s limit is exclusive.
TEST(ReminderPresentationTest, AtMac)
{
    // Each comparison with NaN is false, so an unknown time must fail a test for "less than 120".
    // Writing the rule as "not 120 or more" would count NaN as present.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(ReminderPresentation::atMac(false, false, 119.9));
    EXPECT_FALSE(ReminderPresentation::atMac(false, false, 120));
    EXPECT_FALSE(ReminderPresentation::atMac(false, false, nan));
    EXPECT_FALSE(ReminderPresentation::atMac(true, false, 0));
    EXPECT_FALSE(ReminderPresentation::atMac(false, true, 0));
}

}
}
