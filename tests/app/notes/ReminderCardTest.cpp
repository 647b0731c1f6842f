#include "app/notes/ReminderCard.h"
#include "app/notes/ReminderCardPanel.h"
#include "app/shell/EngineWindow.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/notes/RemindersFixture.h"
#include "tests/platform/WaitUntil.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QScreen>
#include <gmock/gmock.h>

namespace morvel::testing {
namespace {

using ::testing::ElementsAre;

class ReminderCardTest : public RemindersFixture {
protected:
    ReminderCardTest()
        : realCard(ReminderCard::Lent{
            *store,
            scheduler,
            [] { return Calendar("Europe/London", "en_GB"); },
            [this](const std::function<QString()>& line) { captureLines.push_back(line().toStdString()); },
            {},
            [this](const Uuid& id) { picked.push_back(id); }})
    {
        surface = &realCard;
        realCard.setReminders(reminders());
        reminders().start();
    }

    static QString key(const Uuid& id) { return QString::fromStdString(id.toString()); }

    std::vector<Uuid> picked;
    ReminderCard realCard;
};

std::vector<std::string> titles(const MenuSpec& menu)
{
    std::vector<std::string> result;
    for (const MenuEntry& entry : menu)
        result.push_back(entry.kind == MenuEntry::Kind::separator ? "---" : entry.title.toStdString());
    return result;
}

TEST_F(ReminderCardTest, TheCardGoesAfterTwelveSecondsUnlessThePointerRestsOnIt)
{
    const Uuid id = due({"water the plants"})[0];
    ASSERT_THAT(realCard.ids(), ElementsAre(id));
    realCard.setHovering(true);
    scheduler.advance(60);
    EXPECT_THAT(realCard.ids(), ElementsAre(id));
    realCard.setHovering(false);
    scheduler.advance(11.9);
    EXPECT_THAT(realCard.ids(), ElementsAre(id));
    scheduler.advance(0.1);
    EXPECT_TRUE(realCard.ids().empty());
    EXPECT_EQ(captureLines.back(), "reminders: card went back up");
}

// Done clears the reminder at once; Undo within 5 s puts it back exactly; else the clip leaves.
TEST_F(ReminderCardTest, DoneCanBeUndoneForFiveSeconds)
{
    const auto ids = due({"kept", "undone"});
    const Uuid kept = ids[0];
    const Uuid undone = ids[1];
    ASSERT_EQ(realCard.ids().size(), 2u);
    const ClipReminder before = *reminder(undone);

    realCard.done(key(kept));
    realCard.done(key(undone));
    EXPECT_FALSE(reminder(undone).has_value());
    EXPECT_FALSE(realCard.hidePending());
    scheduler.advance(4);
    realCard.undo(key(undone));
    EXPECT_EQ(reminder(undone), before);
    scheduler.advance(1);
    // The check that the undo brings does not take the restored clip off; the done one leaves.
    EXPECT_THAT(realCard.ids(), ElementsAre(undone));
    EXPECT_TRUE(realCard.hidePending());
    realCard.undo(key(kept));
    EXPECT_FALSE(reminder(kept).has_value());
}

TEST_F(ReminderCardTest, SnoozeTakesTheClipOffAndTheLastOneTakesTheCardAway)
{
    const auto ids = due({"first", "second"});
    const Uuid first = ids[0];
    const Uuid second = ids[1];
    realCard.snooze(key(first), "inOneHour");
    EXPECT_THAT(realCard.ids(), ElementsAre(second));
    EXPECT_EQ(reminder(first)->state, ClipReminder::State::scheduled);
    realCard.snoozeAll("tomorrowMorning");
    EXPECT_TRUE(realCard.ids().empty());
    EXPECT_EQ(reminder(second)->state, ClipReminder::State::scheduled);
    // A clip whose reminder went elsewhere is pruned at the next check.
    const Uuid third = due({"third"})[0];
    store->setReminder(std::nullopt, third);
    scheduler.advance(60);
    EXPECT_TRUE(realCard.ids().empty());
}

// One clip's menu has the times but the hour (the button beside it) and the sheet; "Snooze all"
// has every time and nothing else. The times are those of the moment (here a Wednesday at 10:00).
TEST_F(ReminderCardTest, SnoozeMenus)
{
    const Calendar london("Europe/London", "en_GB");
    scheduler.manualClock().set(*london.settingTime(*london.startOfDay(2026, 12, 16), 10, 0));
    const auto ids = due({"first", "second"});
    EXPECT_EQ(titles(realCard.snoozeMenu(ids[0])),
              (std::vector<std::string>{"In 10 minutes", "This evening", "Tomorrow morning", "Next week", "---",
                                        "Pick a time…"}));
    MenuSpec menu = realCard.snoozeMenu(ids[0]);
    menu.back().action();
    EXPECT_EQ(picked, std::vector<Uuid>{ids[0]});
    menu[0].action();
    EXPECT_DOUBLE_EQ(reminder(ids[0])->fireAt, now() + 600);

    MenuSpec all = realCard.snoozeAllMenu();
    EXPECT_EQ(titles(all), (std::vector<std::string>{"In 10 minutes", "In 1 hour", "This evening", "Tomorrow morning",
                                                     "Next week"}));
    all[1].action();
    EXPECT_TRUE(realCard.ids().empty());
    EXPECT_DOUBLE_EQ(reminder(ids[1])->fireAt, now() + 3600);
}

// The card drawn as it hangs from the top of the screen, for a person to look at.
TEST_F(ReminderCardTest, ThePanelHangsFromTheTopCentreAndTakesNoKeys)
{
    const Uuid link = addClip("https://example.com/invoices/2026");
    store->setNote("Pay the <b>invoice</b>", link);
    reminders().set(now() + 60, false, link);
    ReminderCardPanel panel(realCard, scheduler, [] { return QGuiApplication::primaryScreen(); });
    scheduler.advance(60.5);
    ASSERT_NE(panel.window(), nullptr);
    EngineWindow& window = *panel.window();
    // It slides down into place.
    ASSERT_TRUE(waitUntil([&] { return !panel.moving(); }));
    EXPECT_TRUE(window.flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_TRUE(window.flags() & Qt::WindowDoesNotAcceptFocus);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.geometry().top(), screen.top());
    EXPECT_EQ(window.geometry().width(), ReminderCardPanel::width);
    EXPECT_NEAR(window.geometry().center().x(), screen.center().x(), 1);
    EXPECT_GT(window.geometry().height(), 60);

    const auto title = window.contentItem()->findChild<QQuickItem*>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), "Pay the <b>invoice</b>");
#ifdef MORVEL_SCREENSHOTS
    window.grabWindow().save(screenshot("reminder-card-one"));
    // The pointer on the card keeps it while more come.
    realCard.setHovering(true);
    due({"call Sam back about the quarterly numbers", "renew the parking permit", "book the dentist"});
    ASSERT_EQ(realCard.ids().size(), 4u);
    // The list lays out when the window is drawn; the panel then takes the new height.
    window.grabWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !panel.moving(); }));
    EXPECT_GT(window.geometry().height(), 180);
    window.grabWindow().save(screenshot("reminder-card-several"));
#endif
}

// The card with the clips that stretch a window falling due together: every text and control
// inside the card and whole.
TEST_F(ReminderCardTest, LongAndRightToLeftClipsStayInside)
{
    ReminderCardPanel panel(realCard, scheduler, [] { return QGuiApplication::primaryScreen(); });
    due({ScreenContent::manyLines(), ScreenContent::hebrew, ScreenContent::arabic});
    ASSERT_NE(panel.window(), nullptr);
    EngineWindow& window = *panel.window();
    window.grabWindow();  // the list lays out when drawn; the panel then takes its height
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !panel.moving(); }));
    EXPECT_EQ(layoutFaults(window).join(QLatin1Char('\n')).toStdString(), "");
#ifdef MORVEL_SCREENSHOTS
    window.grabWindow().save(screenshot("reminder-card-content"));
#endif
}

}
}
