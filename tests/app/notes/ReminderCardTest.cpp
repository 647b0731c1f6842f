#include "app/notes/ReminderCard.h"
#include "app/notes/ReminderCardPanel.h"
#include "app/shell/EngineWindow.h"
#include "tests/app/notes/RemindersFixture.h"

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
            *store, scheduler, [] { return Calendar("Europe/London", "en_GB"); },
            [this](const std::function<QString()>& line) { captureLines.push_back(line().toStdString()); }})
    {
        surface = &realCard;
        realCard.setReminders(reminders());
        reminders().start();
    }

    // A clip whose reminder falls due at once, shown on the card.
    Uuid due(const std::string& text)
    {
        const Uuid id = addClip(text);
        reminders().set(now() + 60, false, id);
        scheduler.advance(60.5);
        return id;
    }
    static QString key(const Uuid& id) { return QString::fromStdString(id.toString()); }

    ReminderCard realCard;
};

TEST_F(ReminderCardTest, TheCardGoesAfterTwelveSecondsUnlessThePointerRestsOnIt)
{
    const Uuid id = due("water the plants");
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
    const Uuid kept = due("kept");
    const Uuid undone = due("undone");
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
    const Uuid first = due("first");
    const Uuid second = due("second");
    realCard.snooze(key(first), "inOneHour");
    EXPECT_THAT(realCard.ids(), ElementsAre(second));
    EXPECT_EQ(reminder(first)->state, ClipReminder::State::scheduled);
    realCard.snoozeAll("tomorrowMorning");
    EXPECT_TRUE(realCard.ids().empty());
    EXPECT_EQ(reminder(second)->state, ClipReminder::State::scheduled);
    // A clip whose reminder went elsewhere is pruned at the next check.
    const Uuid third = due("third");
    store->setReminder(std::nullopt, third);
    scheduler.advance(60);
    EXPECT_TRUE(realCard.ids().empty());
}

// The card drawn as it hangs from the top of the screen, for a person to look at.
TEST_F(ReminderCardTest, ThePanelHangsFromTheTopCentreAndTakesNoKeys)
{
    const Uuid link = addClip("https://example.com/invoices/2026");
    store->setNote("Pay the <b>invoice</b>", link);
    reminders().set(now() + 60, false, link);
    ReminderCardPanel panel(realCard, [] { return QGuiApplication::primaryScreen(); });
    scheduler.advance(60.5);
    ASSERT_NE(panel.window(), nullptr);
    EngineWindow& window = *panel.window();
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
    QDir().mkpath(MORVEL_SCREENSHOTS);
    window.grabWindow().save(MORVEL_SCREENSHOTS "/reminder-card-one.png");
    due("call Sam back about the quarterly numbers");
    due("renew the parking permit");
    window.grabWindow().save(MORVEL_SCREENSHOTS "/reminder-card-several.png");
#endif
}

}
}
