#include "app/notes/ReminderSheet.h"
#include "app/shell/EngineWindow.h"
#include "platform/testing/FakeActiveWindowTracker.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/notes/RemindersFixture.h"
#include "tests/core/reminders/ReminderTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <gmock/gmock.h>

namespace morvel::testing {
namespace {

// The sheet on a manual clock set to a Wednesday morning in London, over a real store.
class ReminderSheetTest : public RemindersFixture {
protected:
    ReminderSheetTest()
        : london("Europe/London", "en_GB")
        , sheet(ReminderSheet::Lent{.store = *store,
                                    .scheduler = scheduler,
                                    .calendar = [this] { return london; },
                                    .windows = &windows,
                                    .targetScreen = [] { return QGuiApplication::primaryScreen(); },
                                    .beep = [this] { ++beeps; }})
    {
        scheduler.manualClock().set(local(london, 2026, 12, 16, 10, 20, 30));
        sheet.setReminders(reminders());
        windows.active = WindowInfo{.id = 7, .pid = 4242, .title = "editor"};
    }

    ReminderSheetModel& open(const Uuid& id)
    {
        sheet.show(id);
        EXPECT_TRUE(sheet.isOpen());
        return *sheet.model();
    }
    std::string wallOf(std::optional<Instant> instant) const { return instant ? wall(london, *instant) : "(none)"; }

    Calendar london;
    FakeActiveWindowTracker windows;
    int beeps = 0;
    ReminderSheet sheet;
};

TEST_F(ReminderSheetTest, OpensAtTomorrowMorningOrAtTheReminderItHas)
{
    const Uuid fresh = addClip("reply to the landlord");
    ReminderSheetModel& model = open(fresh);
    EXPECT_EQ(model.heading(), "Remind me");
    EXPECT_EQ(model.chosen(), QuickTime::tomorrowMorning);
    EXPECT_EQ(wallOf(model.fireDate()), "2026-12-17 09:00");
    EXPECT_TRUE(model.wallClock());

    const Uuid reminded = addClip("send the slides");
    reminders().set(local(london, 2027, 1, 4, 14, 45), true, reminded);
    ReminderSheetModel& again = open(reminded);
    EXPECT_EQ(again.heading(), "Change reminder");
    EXPECT_EQ(again.chosen(), std::nullopt);
    EXPECT_EQ(wallOf(again.fireDate()), "2027-01-04 14:45");
    // The grid opens on the month of the reminder.
    EXPECT_EQ(again.grid()->header(), "January 2027");

    sheet.close();
    sheet.show(*Uuid::parse("00000000-0000-4000-8000-000000000000"));
    EXPECT_FALSE(sheet.isOpen());
}

// A day or a time set by hand drops the quick time; the quick time itself keeps it. "In 1 hour"
// counts from the moment of Set, not from the moment it was picked.
TEST_F(ReminderSheetTest, QuickTimesAndHandPickedTimes)
{
    const Uuid id = addClip("call the garage");
    ReminderSheetModel& model = open(id);
    model.apply(QStringLiteral("inOneHour"));
    EXPECT_EQ(model.chosen(), QuickTime::inOneHour);
    EXPECT_FALSE(model.wallClock());
    scheduler.manualClock().advance(600);
    sheet.commit();
    ASSERT_TRUE(reminder(id));
    EXPECT_DOUBLE_EQ(reminder(id)->fireAt, now() + 3600);
    EXPECT_FALSE(reminder(id)->wallClock.has_value());
    EXPECT_FALSE(sheet.isOpen());

    ReminderSheetModel& again = open(id);
    again.apply(QStringLiteral("thisEvening"));
    EXPECT_EQ(again.chosen(), QuickTime::thisEvening);
    ASSERT_TRUE(again.typeTime(QStringLiteral("7:15 pm")));
    EXPECT_EQ(again.chosen(), std::nullopt);
    EXPECT_EQ(wallOf(again.fireDate()), "2026-12-16 19:15");
    again.apply(QStringLiteral("nextWeek"));
    again.grid()->pick(*london.startOfDay(local(london, 2026, 12, 24, 0, 0)));
    EXPECT_EQ(again.chosen(), std::nullopt);
    EXPECT_EQ(wallOf(again.fireDate()), "2026-12-24 09:00");
    // Text that is not a time changes nothing.
    EXPECT_FALSE(again.typeTime(QStringLiteral("soon")));
    EXPECT_EQ(wallOf(again.fireDate()), "2026-12-24 09:00");
    EXPECT_EQ(again.resultDay(), "Thursday, 24 Dec");
}

// Set takes a time more than 59 seconds ahead; anything sooner beeps and stores nothing.
TEST_F(ReminderSheetTest, SetRefusesATimeLessThanAMinuteAhead)
{
    const Instant fire = local(london, 2026, 12, 16, 10, 30);
    struct Case {
        double ahead;
        bool inThePast;
        bool stored;
    } cases[] = {
        {60, false, true},  {59.5, false, true},
        {59, false, false},  // the button is on, the check at Set still refuses it
        {58, true, false},  {-120, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        const Uuid id = addClip("pay the invoice " + std::to_string(c.ahead));
        scheduler.manualClock().set(fire - 600);
        ReminderSheetModel& model = open(id);
        ASSERT_TRUE(model.typeTime(QStringLiteral("10:30")));
        model.setDay(fire);
        scheduler.manualClock().set(fire - c.ahead);
        EXPECT_EQ(model.isInThePast(), c.inThePast);
        const int before = beeps;
        sheet.commit();
        EXPECT_EQ(reminder(id).has_value(), c.stored);
        EXPECT_EQ(beeps - before, c.stored ? 0 : 1);
        EXPECT_EQ(sheet.isOpen(), !c.stored);
        sheet.close();
    }
}

TEST_F(ReminderSheetTest, TheNoteIsTrimmedAndSpacesClearIt)
{
    const Uuid id = addClip("https://example.com/tickets");
    store->setNote("old note", id);
    ReminderSheetModel& model = open(id);
    EXPECT_EQ(model.note(), "old note");
    model.setNote(QStringLiteral("  book the  tickets \n"));
    sheet.commit();
    EXPECT_EQ(*clip(id).details().note, "book the  tickets");

    open(id).setNote(QStringLiteral(" \n\t "));
    sheet.commit();
    EXPECT_FALSE(clip(id).details().note.has_value());
    EXPECT_TRUE(reminder(id));
}

// Cancel stores nothing and gives the keyboard back to the window the user came from; a second
// opening closes the first the same way.
TEST_F(ReminderSheetTest, CancelStoresNothingAndGivesTheKeyboardBack)
{
    const Uuid first = addClip("first");
    const Uuid second = addClip("second");
    // The window manager answers an activation later: the active window is still the one the user
    // went to meanwhile.
    windows.activationIgnored = true;
    open(first).setNote(QStringLiteral("typed but cancelled"));
    windows.active = WindowInfo{.id = 9, .pid = 4343, .title = "browser"};
    open(second);
    ASSERT_EQ(windows.activations.size(), 1u);
    EXPECT_EQ(windows.activations[0].title, "editor");
    sheet.close();
    ASSERT_EQ(windows.activations.size(), 2u);
    EXPECT_EQ(windows.activations[1].title, "browser");
    EXPECT_FALSE(clip(first).details().note.has_value());
    EXPECT_FALSE(reminder(first) || reminder(second));
}

// The fire time joins the picked day with the typed time by the zone's rules: a time the clocks
// skip moves to the next that exists.
TEST_F(ReminderSheetTest, TheFireTimeFollowsTheZone)
{
    struct Case {
        const char* zone;
        int year, month, day;
        const char* typed;
        const char* fires;
    } cases[] = {
        {"Europe/London", 2027, 3, 28, "1:30", "2027-03-28 02:00"},
        {"Europe/London", 2027, 10, 31, "1:30", "2027-10-31 01:30"},
        {"America/New_York", 2027, 3, 14, "2:15am", "2027-03-14 03:00"},
        {"Australia/Sydney", 2027, 1, 31, "23:59", "2027-01-31 23:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        london = Calendar(c.zone, "en_GB");
        ReminderSheetModel& model = open(addClip(c.zone));
        model.setDay(*london.startOfDay(c.year, c.month, c.day));
        ASSERT_TRUE(model.typeTime(QString::fromUtf8(c.typed)));
        EXPECT_EQ(wallOf(model.fireDate()), c.fires);
    }
}

// The month grid of the sheet: today, past days that cannot be picked, the back arrow held at
// this month, and a pick in another month bringing it up.
TEST_F(ReminderSheetTest, TheMonthGridPicksDaysFromTodayOn)
{
    ReminderSheetModel& model = open(addClip("grid"));
    MonthGridModel& grid = *model.grid();
    EXPECT_EQ(grid.header(), "December 2026");
    EXPECT_EQ(grid.weekdays(), (QStringList{"M", "T", "W", "T", "F", "S", "S"}));
    const QVariantList cells = grid.cells();
    ASSERT_EQ(cells.size(), 42);
    // December 2026 starts on a Tuesday: one blank with Monday first.
    EXPECT_EQ(cells[0].toMap()["day"].toInt(), 0);
    const QVariantMap today = cells[16].toMap();
    EXPECT_EQ(today["day"].toInt(), 16);
    EXPECT_TRUE(today["today"].toBool());
    EXPECT_FALSE(today["past"].toBool());
    EXPECT_TRUE(cells[15].toMap()["past"].toBool());
    EXPECT_TRUE(cells[17].toMap()["selected"].toBool());  // tomorrow morning

    grid.pick(cells[15].toMap()["date"].toDouble());
    EXPECT_EQ(wallOf(model.fireDate()), "2026-12-17 09:00");

    EXPECT_FALSE(grid.canGoBack());
    grid.step(-1);
    EXPECT_EQ(grid.header(), "December 2026");
    grid.step(1);
    EXPECT_TRUE(grid.canGoBack());
    EXPECT_EQ(grid.header(), "January 2027");
    // The arrows leave the pick alone; a quick time in another month brings that month up.
    EXPECT_EQ(wallOf(model.fireDate()), "2026-12-17 09:00");
    model.apply(QStringLiteral("inOneHour"));
    EXPECT_EQ(grid.header(), "December 2026");

    // The keyboard's arrows move the pick by days and weeks, never before today.
    grid.step(1);
    model.apply(QStringLiteral("tomorrowMorning"));
    EXPECT_EQ(grid.header(), "December 2026");
    grid.movePick(-1);
    grid.movePick(-1);
    EXPECT_EQ(wallOf(model.fireDate()), "2026-12-16 09:00");
    grid.movePick(21);
    EXPECT_EQ(wallOf(model.fireDate()), "2027-01-06 09:00");
    EXPECT_EQ(grid.header(), "January 2027");
}

// The sheet's window: above the others, taking the keyboard; Escape or closing the window closes the
// sheet and stores nothing.
// Drawn for a person to look at.
TEST_F(ReminderSheetTest, TheWindowTakesTheKeyboardAndEscapeOrClosingCancels)
{
    const Uuid id = addClip("Reply to Sam about the <b>quarterly</b> numbers before the board meeting on Friday");
    store->setNote("numbers for Sam", id);
    open(id);
    EngineWindow* window = sheet.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->flags() & Qt::Tool);
    EXPECT_FALSE(window->flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_FALSE(window->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(window->width(), ReminderSheet::width);
    EXPECT_GT(window->height(), 380);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(window->geometry().center().x(), available.center().x(), 1);
    EXPECT_LT(window->geometry().center().y(), available.center().y());
    const auto title = window->contentItem()->findChild<QQuickItem*>("clipTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->property("text").toString().contains("<b>quarterly</b>"));
    EXPECT_EQ(title->property("textFormat").toInt(), Qt::PlainText);
#ifdef MORVEL_SCREENSHOTS
    window->grabWindow().save(screenshot("reminder-sheet"));
    sheet.model()->typeTime(QStringLiteral("10:20"));
    sheet.model()->setDay(now());
    window->grabWindow().save(screenshot("reminder-sheet-passed"));
#endif
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_FALSE(reminder(id));
    EXPECT_EQ(windows.activations.size(), 1u);

    // Closed by the window manager (or Ctrl+W): as Cancel.
    open(id);
    sheet.window()->close();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_FALSE(reminder(id));
    EXPECT_EQ(windows.activations.size(), 2u);
}

// The sheet for each clip that stretches a window, with a note of its own: every text and control
// inside the sheet and whole.
TEST_F(ReminderSheetTest, LongAndRightToLeftClipsStayInside)
{
    int shown = 0;
    for (const std::string& text :
         {ScreenContent::manyLines(), std::string(ScreenContent::hebrew), std::string(ScreenContent::arabic)}) {
        SCOPED_TRACE(text.substr(0, 20));
        const Uuid id = addClip(text);
        store->setNote(ScreenContent::longBoard, id);
        open(id);
        EngineWindow* window = sheet.window();
        ASSERT_NE(window, nullptr);
        window->grabWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(layoutFaults(*window).join(QLatin1Char('\n')).toStdString(), "");
#ifdef MORVEL_SCREENSHOTS
        window->grabWindow().save(screenshot(("reminder-sheet-content-" + std::to_string(++shown)).c_str()));
#endif
        sheet.close();
    }
    (void)shown;
}

}
}
