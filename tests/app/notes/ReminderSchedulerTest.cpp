#include "tests/app/notes/RemindersFixture.h"

#include <gmock/gmock.h>

namespace morvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ReminderSchedulerTest = RemindersFixture;

// What happens 0.5 s after a reminder's time, by who is at the computer and what is open.
TEST_F(ReminderSchedulerTest, ADueReminderReachesThePersonByWhereTheyAre)
{
    enum class Outcome { onCard, posted, waits };
    struct Case {
        const char* name;
        Presence::State presence;
        bool cardsOn = true;
        bool popupOpen = false;
        bool withCard = true;
        Outcome outcome;
    };
    const Case cases[] = {
        {"at the computer", {}, true, false, true, Outcome::onCard},
        {"just under the idle limit", {false, false, 119.9}, true, false, true, Outcome::onCard},
        {"idle for exactly the limit", {false, false, 120}, true, false, true, Outcome::posted},
        {"screen locked", {true, false, 0}, true, false, true, Outcome::posted},
        {"display asleep", {false, true, 0}, true, false, true, Outcome::posted},
        {"cards switched off", {}, false, false, true, Outcome::posted},
        {"no card built", {}, true, false, false, Outcome::posted},
        {"popup open", {}, true, true, true, Outcome::waits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scheduler_.reset();
        card = {};
        notifications = {};
        captureLines.clear();
        presence.set(c.presence);
        cardsOn = c.cardsOn;
        popupOpen = c.popupOpen;
        withCard = c.withCard;
        const Uuid id = addClip(std::string("remember ") + c.name);
        reminders().start();
        // Off the heartbeat's minutes, so the timer alone brings it.
        reminders().set(now() + 610, false, id);
        const double fire = now() + 610;

        scheduler.advance(fire + 0.499 - now());
        EXPECT_TRUE(card.shows.empty());
        EXPECT_TRUE(notifications.posts.empty());
        scheduler.advance(0.001);

        switch (c.outcome) {
        case Outcome::onCard:
            EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{id}, false}));
            EXPECT_EQ(reminder(id)->state, ClipReminder::State::due);
            EXPECT_EQ(reminder(id)->shownCount, 1);
            EXPECT_THAT(reminderLines(), ElementsAre("reminders: card for 1"));
            break;
        case Outcome::posted:
            ASSERT_EQ(notifications.posts.size(), 1u);
            EXPECT_EQ(notifications.posts[0].first, "morvel.reminder." + id.toString());
            EXPECT_TRUE(reminder(id)->notifiedAt.has_value());
            EXPECT_EQ(reminder(id)->state, ClipReminder::State::scheduled);
            EXPECT_THAT(reminderLines(), ElementsAre("reminders: notification (not at the computer)"));
            // Later checks while still away post nothing more.
            scheduler.advance(180);
            EXPECT_EQ(notifications.posts.size(), 1u);
            break;
        case Outcome::waits:
            EXPECT_TRUE(card.shows.empty());
            EXPECT_TRUE(notifications.posts.empty());
            EXPECT_EQ(reminder(id)->state, ClipReminder::State::scheduled);
            // Closing the popup brings it 0.5 s later.
            popupOpen = false;
            reminders().eventHappened(ReminderScheduler::Event::popupHidden);
            scheduler.advance(0.499);
            EXPECT_TRUE(card.shows.empty());
            scheduler.advance(0.001);
            EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{id}, false}));
            break;
        }
        reminders().done(id);
        scheduler.runDue();
    }
}

// Posted while away, then the person comes back; then the card brings it back once, an hour on.
TEST_F(ReminderSchedulerTest, AReminderPostedWhileAwayComesOnTheCardWhenThePersonIsBackAndOnceMoreAnHourLater)
{
    const Uuid id = addClip("call the bank");
    presence.set({true, false, 0});
    reminders().start();
    reminders().set(now() + 60, false, id);
    scheduler.advance(60.5);
    ASSERT_EQ(notifications.shown.count("morvel.reminder." + id.toString()), 1u);

    presence.set({});
    presence.raise(Presence::Event::unlocked);
    scheduler.advance(0.999);
    EXPECT_TRUE(card.shows.empty());
    scheduler.advance(0.001);
    EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{id}, true}));
    EXPECT_TRUE(notifications.shown.empty());
    EXPECT_EQ(reminderLines().back(), "reminders: card for 1 (while away)");
    EXPECT_FALSE(reminder(id)->notifiedAt.has_value());

    scheduler.advance(3600.499);
    EXPECT_EQ(card.shows.size(), 1u);
    scheduler.advance(0.001);
    EXPECT_EQ(card.shows.size(), 2u);
    EXPECT_EQ(reminder(id)->shownCount, 2);
    scheduler.advance(2 * 3600);
    EXPECT_EQ(card.shows.size(), 2u);
}

// A wall-clock reminder follows the zone: after a zone change its local time may have passed, and
// the check that the change brings shows it at once rather than at the old zone's time.
TEST_F(ReminderSchedulerTest, AZoneChangeBringsAWallClockReminderWhoseTimeHasCome)
{
    const Calendar london("Europe/London", "en_GB");
    const Uuid byZone = addClip("wall clock");
    reminders().start();
    // 09:00 in London tomorrow; in Tokyo, nine hours ahead, that local time comes first.
    const Instant nine = *london.settingTime(*london.addingDays(now(), 1), 9, 0);
    store->setReminder(ClipReminder::at(nine, true, now(), london), byZone);
    scheduler.runDue();
    const double tokyoNine = nine - 9 * 3600;
    scheduler.advance(tokyoNine + 60 - now());
    EXPECT_TRUE(card.shows.empty());

    zone = "Asia/Tokyo";
    reminders().eventHappened(ReminderScheduler::Event::timeZoneChanged);
    scheduler.advance(0.5);
    EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{byZone}, false}));
}

TEST_F(ReminderSchedulerTest, EachEventBringsItsOwnDelayedCheck)
{
    reminders().start();
    scheduler.runDue();
    const int before = card.prunes;
    for (int i = 0; i < 3; ++i) {
        presence.raise(Presence::Event::woke);
        scheduler.advance(0.1);
    }
    scheduler.advance(1.699);
    EXPECT_EQ(card.prunes, before);
    scheduler.advance(0.001);
    EXPECT_EQ(card.prunes, before + 1);
    scheduler.advance(0.2);
    EXPECT_EQ(card.prunes, before + 3);
}

// Reminders that fell due while Morvel was not running are shown by the first check at start.
TEST_F(ReminderSchedulerTest, OverdueRemindersArePresentedAtStart)
{
    const Uuid first = addClip("first");
    const Uuid second = addClip("second");
    store->setReminder(ClipReminder(now() - 7200, std::nullopt, now() - 9000), first);
    store->setReminder(ClipReminder(now() - 60, std::nullopt, now() - 9000), second);
    restart();
    reminders().start();
    EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{first, second}, false}));
    EXPECT_EQ(reminder(first)->state, ClipReminder::State::due);
}

// A reminder more than 90 s ahead is left with the desktop, for while Morvel is not running; the
// first check nearer than that takes it back, and the scheduler presents it itself. A moved reminder's
// backup is replaced in one check; a reminder never further than 90 s gets none.
TEST_F(ReminderSchedulerTest, RemindersAheadAreLeftWithTheDesktopWhileFarEnough)
{
    reminders().start();
    EXPECT_EQ(backups.clearings, 1) << "what an earlier run left is taken back first";
    const Uuid far = addClip("in ten minutes");
    const Uuid near = addClip("in a minute");
    const Uuid moved = addClip("at two, then three");
    const double fire = now() + 600;
    reminders().set(fire, false, far);
    reminders().set(now() + 60, false, near);
    reminders().set(now() + 3600, true, moved);
    scheduler.runDue();
    ASSERT_EQ(backups.pending.size(), 2u);
    EXPECT_EQ(backups.pending.at(far).fireAt, fire);
    EXPECT_EQ(backups.pending.at(far).message, ReminderScheduler::message(clip(far)));
    EXPECT_TRUE(backups.pending.at(far).message.sound);
    EXPECT_EQ(backups.pending.count(near), 0u);

    const int removalsBefore = backups.removals;
    reminders().set(now() + 7200, true, moved);
    scheduler.runDue();
    EXPECT_EQ(backups.removals, removalsBefore + 1);
    EXPECT_EQ(backups.pending.at(moved).fireAt, ReminderRules::fireDate(*reminder(moved), Calendar(zone, "en_GB")));

    // The checks of the heartbeat, each minute: 120 s ahead it stays, 60 s ahead it goes.
    scheduler.advance(fire - 120 - now());
    EXPECT_EQ(backups.pending.count(far), 1u);
    scheduler.advance(60);
    EXPECT_EQ(backups.pending.count(far), 0u);
    scheduler.advance(fire + 0.5 - now());
    EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{near}, false}, RecordingCard::Show{{far}, false}));
    EXPECT_EQ(backups.pending.count(near), 0u);
    reminders().done(moved);
    scheduler.runDue();
    EXPECT_TRUE(backups.pending.empty());
}

// At quit every reminder still ahead and never presented is left, however near; at the next start
// all of it is taken back before the first check, which presents what fell due meanwhile.
TEST_F(ReminderSchedulerTest, AtQuitEveryReminderStillAheadIsLeft)
{
    const Uuid soon = addClip("in thirty seconds");
    const Uuid passed = addClip("a second ago");
    const Uuid posted = addClip("posted while away");
    store->setReminder(ClipReminder(now() + 30, std::nullopt, now() - 600), soon);
    store->setReminder(ClipReminder(now() - 1, std::nullopt, now() - 600), passed);
    ClipReminder notified(now() + 3600, std::nullopt, now() - 600);
    notified.notifiedAt = now() - 60;
    store->setReminder(notified, posted);
    reminders().syncBackups(0);
    ASSERT_EQ(backups.pending.size(), 1u);
    EXPECT_EQ(backups.pending.begin()->first, soon);

    scheduler_.reset();
    restart();
    const int clearings = backups.clearings;
    reminders().start();
    EXPECT_EQ(backups.clearings, clearings + 1);
    EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{passed}, false}));
}

// While the history is read, a batch at a time, the reminders of the older clips are found as they
// come in, each once, beside one set meanwhile on a new copy; one far ahead is left with the desktop.
TEST_F(ReminderSchedulerTest, RemindersOfOlderClipsAreFoundAsTheHistoryIsRead)
{
    const int firstPage = static_cast<int>(ClipboardStore::firstPage);
    const int batch = static_cast<int>(ClipHistoryLoader::batchRecords);
    const int clips = firstPage + 2 * batch + 7;
    // Overdue: one in the first page, one in each batch (the last one the oldest clip).
    const std::vector<int> overdue = {5, firstPage + 3, firstPage + batch + 4, clips - 1};
    const int ahead = firstPage + batch + 9;
    std::map<int, Uuid> ids;
    store.reset();
    {
        auto db = ClipDatabase::open(dataPath("morvel.store").toStdString());
        for (int i = 0; i < clips; ++i) {
            ClipItem item;
            item.id = Uuid::random();
            item.timestamp = now() - 100 - i;
            item.content = ClipContent::makeText("clip " + std::to_string(i));
            if (std::find(overdue.begin(), overdue.end(), i) != overdue.end())
                item.editDetails().reminder = ClipReminder(now() - 60, std::nullopt, now() - 600);
            if (i == ahead)
                item.editDetails().reminder = ClipReminder(now() + 3600, std::nullopt, now() - 600);
            ids[i] = item.id;
            db->insert(ClipRecord::fromItem(item));
        }
        ASSERT_FALSE(db->save());
    }
    unlimited = true;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> handed;
    offMainThread = [&handed](std::function<void()> work, std::function<void()> then) {
        handed.emplace_back(std::move(work), std::move(then));
    };
    open();
    ASSERT_TRUE(store->loading());
    reminders().start();
    EXPECT_THAT(card.shows, ElementsAre(RecordingCard::Show{{ids[5]}, false}));

    const Uuid copied = addClip("copied while the history is read");
    store->setReminder(ClipReminder(now() - 1, std::nullopt, now() - 600), copied);
    while (!handed.empty()) {
        auto [work, then] = std::move(handed.front());
        handed.erase(handed.begin());
        work();
        then();
        scheduler.advance(ClipboardStore::loadingPublishSeconds + 0.1);
    }
    ASSERT_FALSE(store->loading());
    std::vector<Uuid> shown;
    for (const auto& show : card.shows)
        shown.insert(shown.end(), show.ids.begin(), show.ids.end());
    EXPECT_THAT(shown,
                UnorderedElementsAre(ids[overdue[0]], ids[overdue[1]], ids[overdue[2]], ids[overdue[3]], copied));
    EXPECT_EQ(backups.pending.count(ids[ahead]), 1u);
}

// Where nothing can be left (no user service manager), nothing is asked of it.
TEST_F(ReminderSchedulerTest, WithoutAPlaceForBackupsRemindersWaitForMorvel)
{
    backups.availableNow = false;
    reminders().start();
    const Uuid far = addClip("in an hour");
    reminders().set(now() + 3600, false, far);
    scheduler.runDue();
    reminders().syncBackups(0);
    EXPECT_EQ(backups.adds + backups.removals + backups.clearings, 0);
}

// The buttons of a notification, and a click on it.
TEST_F(ReminderSchedulerTest, NotificationButtonsActOnTheirClip)
{
    struct Case {
        std::string action;
        std::optional<ClipReminder::State> state;  // nothing: the reminder is gone
        std::vector<std::string> toasts;
        bool copied = false;
        bool onCard = false;
    };
    const Case cases[] = {
        {"copy", std::nullopt, {"Copied · reminder done"}, true, false},
        {"snooze", ClipReminder::State::scheduled, {"Reminder set · "}, false, false},
        {"done", std::nullopt, {}, false, false},
        {Notifications::clickAction, ClipReminder::State::due, {}, false, true},
    };
    presence.set({true, false, 0});
    reminders().start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const Uuid id = addClip("pay " + c.action);
        memoryClipboard.copyFromElsewhere("something else");
        reminders().set(now() + 60, false, id);
        scheduler.advance(61);
        const std::string key = "morvel.reminder." + id.toString();
        ASSERT_EQ(notifications.shown.count(key), 1u);
        toasts.clear();
        card.shows.clear();
        const double pressedAt = now();

        notifications.press(key, c.action);
        scheduler.runDue();

        const auto after = reminder(id);
        EXPECT_EQ(after ? std::optional<ClipReminder::State>(after->state) : std::nullopt, c.state);
        ASSERT_EQ(toasts.size(), c.toasts.size());
        for (std::size_t i = 0; i < toasts.size(); ++i)
            EXPECT_EQ(toasts[i].rfind(c.toasts[i], 0), 0u) << toasts[i];
        EXPECT_EQ(memoryClipboard.text() == QString::fromStdString("pay " + c.action), c.copied);
        if (c.copied) {
            EXPECT_EQ(store->items().front().id, id);
        }
        if (c.action == "snooze") {
            EXPECT_DOUBLE_EQ(reminder(id)->fireAt, pressedAt + 3600);
        }
        if (c.action != Notifications::clickAction) {
            EXPECT_EQ(notifications.shown.count(key), 0u);
        }
        EXPECT_EQ(!card.shows.empty(), c.onCard);
        reminders().done(id);
        scheduler.runDue();
    }
    // Keys that name no clip are ignored.
    notifications.press("morvel.reminder.not-a-uuid", "done");
    notifications.press("other", "copy");
    scheduler.runDue();
}

TEST_F(ReminderSchedulerTest, SettingAgainKeepsTheCreationTimeAndClearsShowsCardAndNotification)
{
    const Uuid id = addClip("moved");
    reminders().start();
    reminders().set(now() + 60, false, id);
    const double created = reminder(id)->createdAt;
    scheduler.advance(61);
    ASSERT_EQ(reminder(id)->shownCount, 1);
    notifications.post(ReminderScheduler::notificationKey(id), {});
    card.removed.clear();

    reminders().set(now() + 3600, false, id);
    EXPECT_EQ(reminder(id)->createdAt, created);
    EXPECT_EQ(reminder(id)->shownCount, 0);
    EXPECT_EQ(reminder(id)->state, ClipReminder::State::scheduled);
    EXPECT_THAT(card.removed, ElementsAre(id));
    EXPECT_TRUE(notifications.shown.empty());
    EXPECT_EQ(toasts.back().rfind("Reminder set · ", 0), 0u);

    EXPECT_EQ(reminders().done(id)->fireAt, now() + 3600);
    EXPECT_FALSE(reminders().done(Uuid::random()).has_value());
}

// Open goes only to web addresses; anything else is left alone and the reminder stays.
TEST_F(ReminderSchedulerTest, OpenOpensOnlyWebAddresses)
{
    struct Case {
        std::string text;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"  https://example.com/a?b=1 \n", "https://example.com/a?b=1"},
        {"example.org/path", "https://example.org/path"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"not a link at all", std::nullopt},
    };
    reminders().start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        opened.clear();
        const Uuid id = addClip(c.text);
        reminders().set(now() + 60, false, id);
        const bool completed = reminders().open(id).has_value();
        EXPECT_EQ(completed, c.opened.has_value());
        EXPECT_EQ(reminder(id).has_value(), !c.opened.has_value());
        EXPECT_EQ(opened.empty() ? std::nullopt : std::optional(opened[0]), c.opened);
        reminders().done(id);
    }
}

TEST_F(ReminderSchedulerTest, NotificationTextsComeFromTheNoteAndTheExcerpt)
{
    const Uuid plain = addClip("line one\nline two");
    const Uuid noted = addClip("<b>bold</b> & more");
    store->setNote("Send <the> invoice", noted);
    EXPECT_EQ(ReminderScheduler::message(clip(plain)).title, "Reminder");
    EXPECT_EQ(ReminderScheduler::message(clip(plain)).body, "line one line two");
    const auto message = ReminderScheduler::message(clip(noted));
    EXPECT_EQ(message.title, "Send <the> invoice");
    EXPECT_EQ(message.body, "Reminder\n<b>bold</b> & more");
    EXPECT_EQ(message.actions, (std::vector<std::pair<std::string, std::string>>{
                                   {"copy", "Copy"}, {"snooze", "Snooze 1 hour"}, {"done", "Done"}}));
    // Heard: the desktop's sound for a message that comes in.
    EXPECT_TRUE(message.sound);
}

}
}
