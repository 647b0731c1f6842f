/*
 * Checks the reminder entries offered for a clip by running their actions against the fixture's
 * reminders and reading the result back. One test follows a clip from no reminder to one set and
 * removed again; the other starts with a reminder set and covers the flat badge list. The time
 * sheet is replaced by a callback that records the clip ids it is given.
 */
#include "app/notes/ReminderMenuItems.h"
#include "tests/app/notes/RemindersFixture.h"

namespace morvel::testing {
namespace {

using ReminderMenuItemsTest = RemindersFixture;

// Keeps only the part before " · ", so "In 1 hour · Today 11:20" gives "In 1 hour" and
// expectations don't depend on the time of day.
std::vector<std::string> titles(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> result;
    for (const MenuEntry& entry : entries)
        result.push_back(entry.kind == MenuEntry::Kind::separator ? "---"
                                                                  : entry.title.section(" · ", 0, 0).toStdString());
    return result;
}

TEST_F(ReminderMenuItemsTest, QuickTimesSetTheReminderPickATimeOpensTheSheetAndRemoveTakesItAway)
{
    const Calendar calendar("Europe/London", "en_GB");
    const Uuid id = addClip("book the table");
    reminders().start();
    std::vector<Uuid> picked;
    const ReminderMenuItems::PickTime pickTime = [&](const Uuid& clip) { picked.push_back(clip); };

    auto entries = ReminderMenuItems::entries(clip(id), reminders(), pickTime, now(), calendar);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Remind me");
    ASSERT_GE(entries[0].entries.size(), 3u);
    EXPECT_EQ(entries[0].entries.back().title, "Pick a time…");
    EXPECT_EQ(entries[0].entries[entries[0].entries.size() - 2].kind, MenuEntry::Kind::separator);
    entries[0].entries.back().action();
    EXPECT_EQ(picked, std::vector<Uuid>{id});

    // This reference points into entries, so it must not be used once entries is assigned again
    // below.
    const MenuEntry& inAnHour = entries[0].entries[0];
    EXPECT_TRUE(inAnHour.title.startsWith("In 1 hour · ")) << inAnHour.title.toStdString();
    inAnHour.action();
    ASSERT_TRUE(reminder(id).has_value());
    EXPECT_DOUBLE_EQ(reminder(id)->fireAt, now() + 3600);

    // Built anew because the entries depend on whether the clip has a reminder: one submenu
    // without, a second top-level entry with.
    entries = ReminderMenuItems::entries(clip(id), reminders(), pickTime, now(), calendar);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Change reminder");
    EXPECT_EQ(entries[1].title, "Remove reminder");
    entries[1].action();
    EXPECT_FALSE(reminder(id).has_value());
}

// The badge's menu: the quick times without ten minutes, the sheet, and a plain "Remove reminder".
TEST_F(ReminderMenuItemsTest, TheBadgeMenuEndsWithPickATimeAndRemove)
{
    const Calendar calendar("Europe/London", "en_GB");
    const Uuid id = addClip("renew the permit");
    reminders().start();
    reminders().set(now() + 7200, false, id);
    std::vector<Uuid> picked;
    auto entries = ReminderMenuItems::badgeEntries(
        clip(id), reminders(), [&](const Uuid& clip) { picked.push_back(clip); }, now(), calendar);
    const auto shown = titles(entries);
    // Guards the step back of four from the end below, and leaves at least one quick time before
    // that tail.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown.front(), "In 1 hour");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "In 10 minutes"), 0);
    EXPECT_EQ(std::vector<std::string>(shown.end() - 4, shown.end()),
              (std::vector<std::string>{"---", "Pick a time…", "---", "Remove reminder"}));
    EXPECT_TRUE(entries.back().symbol.isEmpty());
    entries.back().action();
    EXPECT_FALSE(reminder(id).has_value());
}

}
}
