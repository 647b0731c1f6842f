#include "app/notes/ReminderMenuItems.h"
#include "tests/app/notes/RemindersFixture.h"

namespace morvel::testing {
namespace {

using ReminderMenuItemsTest = RemindersFixture;

TEST_F(ReminderMenuItemsTest, QuickTimesSetTheReminderAndRemoveTakesItAway)
{
    const Calendar calendar("Europe/London", "en_GB");
    const Uuid id = addClip("book the table");
    reminders().start();

    auto entries = ReminderMenuItems::entries(clip(id), reminders(), now(), calendar);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Remind me");
    ASSERT_FALSE(entries[0].entries.empty());
    const MenuEntry& inAnHour = entries[0].entries[0];
    EXPECT_TRUE(inAnHour.title.startsWith("In 1 hour · ")) << inAnHour.title.toStdString();
    inAnHour.action();
    ASSERT_TRUE(reminder(id).has_value());
    EXPECT_DOUBLE_EQ(reminder(id)->fireAt, now() + 3600);

    entries = ReminderMenuItems::entries(clip(id), reminders(), now(), calendar);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Change reminder");
    EXPECT_EQ(entries[1].title, "Remove reminder");
    entries[1].action();
    EXPECT_FALSE(reminder(id).has_value());
}

}
}
