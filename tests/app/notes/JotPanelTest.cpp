#include "app/notes/JotPanel.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/JotFrame.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeActiveWindowTracker.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/windows/ScreenSpace.h"
#include "tests/app/ScreenChecks.h"
#include "tests/app/ScreenContent.h"
#include "tests/app/SettledFrames.h"
#include "tests/app/notes/RemindersFixture.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "core/reminders/ReminderRules.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <gmock/gmock.h>

namespace morvel::testing {
namespace {

using ::testing::ElementsAre;

// The jot panel on a manual clock set to a Wednesday morning in London, over a real store; headless
// unless a test asks for the window.
class JotPanelTest : public RemindersFixture {
protected:
    JotPanelTest() : london("Europe/London", "en_GB"), settings(*defaults, loginItem)
    {
        scheduler.manualClock().set(local(london, 2026, 12, 16, 10, 20, 30));
        windows.active = WindowInfo{.id = 7, .pid = 4242, .title = "editor"};
    }

    JotPanel& panel(bool drawn = false)
    {
        if (!panel_) {
            JotPanel::Lent lent{.store = *store,
                                .scheduler = scheduler,
                                .settings = settings,
                                .calendar = [this] { return london; },
                                .defaults = defaults.get(),
                                .windows = &windows};
            lent.presentMenu = [this](MenuSpec menu, QPointF at) {
                menus.push_back(std::move(menu));
                menuPoints.push_back(at);
            };
            lent.pickTime = [this](const Uuid& id) { sheetsFor.push_back(id); };
            lent.drawn = drawn;
            panel_ = std::make_unique<JotPanel>(std::move(lent));
            panel_->setReminders(reminders());
            QObject::connect(panel_.get(), &JotPanel::jotDidClose, [this] { ++closes; });
        }
        return *panel_;
    }

    JotView& offer(const Uuid& id, std::optional<Instant> alreadyCopiedAt = std::nullopt)
    {
        panel().present(clip(id), alreadyCopiedAt);
        EXPECT_TRUE(panel().isVisible());
        return *panel().view();
    }

    std::optional<std::string> noteOf(const Uuid& id) const
    {
        const auto& note = clip(id).details().note;
        return note ? std::optional<std::string>(*note) : std::nullopt;
    }
    std::optional<std::string> boardOf(const Uuid& id) const
    {
        const auto& board = clip(id).details().pinboardName;
        return board ? std::optional<std::string>(*board) : std::nullopt;
    }
    std::string reminderOf(const Uuid& id) const
    {
        const auto set = reminder(id);
        return set ? wall(london, ReminderRules::fireDate(*set, london)) : "(none)";
    }
    static std::vector<std::string> titles(const MenuSpec& menu)
    {
        std::vector<std::string> result;
        for (const MenuEntry& entry : menu) {
            std::string title = entry.kind == MenuEntry::Kind::separator ? "--" : entry.title.toStdString();
            if (entry.checked)
                title += " ✓";
            if (entry.kind == MenuEntry::Kind::info)
                title += " (off)";
            result.push_back(title);
        }
        return result;
    }
    static void run(const MenuSpec& menu, const std::string& title)
    {
        for (const MenuEntry& entry : menu)
            if (entry.title.toStdString() == title && entry.action)
                return entry.action();
        ADD_FAILURE() << "no entry " << title;
    }

    Calendar london;
    FakeLoginItem loginItem;
    SettingsStore settings;
    FakeActiveWindowTracker windows;
    std::vector<MenuSpec> menus;
    std::vector<QPointF> menuPoints;
    std::vector<Uuid> sheetsFor;
    int closes = 0;
    std::unique_ptr<JotPanel> panel_;
};

// What the user does in a jot, and what the clip keeps afterwards.
TEST_F(JotPanelTest, WhatAJotStoresOnTheClip)
{
    struct Case {
        const char* name;
        std::function<void(JotView&)> act;
        std::optional<std::string> note;
        std::optional<std::string> board;
        std::string reminder;
    } cases[] = {
        {"left alone: closes after the hold, the note as it was", [this](JotView&) { scheduler.advance(5); },
         "kept before", std::nullopt, "(none)"},
        {"a time typed, Tab, Return",
         [](JotView& view) {
             view.edit(QStringLiteral("ask Sam tomorrow 9am"));
             EXPECT_TRUE(view.tab());
             view.submit();
         },
         "ask Sam tomorrow 9am", std::nullopt, "2026-12-17 09:00"},
        {"the suggestion chip clicked, then the keyboard goes elsewhere",
         [this](JotView& view) {
             view.edit(QStringLiteral("  dentist friday at 3pm "));
             view.acceptSuggestion();
             panel().keyboardCame();
             panel().keyboardWent(nullptr);
         },
         "dentist friday at 3pm", std::nullopt, "2026-12-18 15:00"},
        {"Escape stores nothing",
         [](JotView& view) {
             view.edit(QStringLiteral("never mind tomorrow"));
             view.escape();
         },
         "kept before", std::nullopt, "(none)"},
        {"an emptied note removes it",
         [](JotView& view) {
             view.edit(QString());
             view.submit();
         },
         std::nullopt, std::nullopt, "(none)"},
        {"a new pinboard named with spaces around it",
         [this](JotView& view) {
             view.edit(QStringLiteral("receipt"));
             view.startCreatingBoard();
             view.createBoard(QStringLiteral("   "));
             EXPECT_TRUE(view.creatingBoard());
             view.createBoard(QStringLiteral("  Taxes 2026 "));
             EXPECT_FALSE(view.creatingBoard());
             EXPECT_EQ(view.board().toStdString(), "Taxes 2026");
             // Typing stopped the clock: the hold passes and the jot stays.
             scheduler.advance(30);
             EXPECT_TRUE(panel().isVisible());
             view.submit();
         },
         "receipt", "Taxes 2026", "(none)"},
        {"a quick time from the clock menu",
         [this](JotView& view) {
             run(view.clockMenu(), "Tomorrow morning · Tomorrow 09:00");
             scheduler.advance(30);
             EXPECT_TRUE(panel().isVisible());
             view.submit();
         },
         "kept before", std::nullopt, "2026-12-17 09:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid id = addClip(std::string("clip for ") + c.name);
        store->setNote("kept before", id);
        const int closedBefore = closes;
        JotView& view = offer(id);
        c.act(view);
        EXPECT_FALSE(panel().isVisible());
        EXPECT_EQ(closes, closedBefore + 1);
        EXPECT_EQ(noteOf(id), c.note);
        EXPECT_EQ(boardOf(id), c.board);
        EXPECT_EQ(reminderOf(id), c.reminder);
        scheduler.advance(JotPanel::orderOutDelay);
    }
}

// A second copy while a jot is open: the first clip keeps its draft, the second gets a full hold.
TEST_F(JotPanelTest, ANewCopyStoresTheOpenDraftAndStartsAgain)
{
    const Uuid first = addClip("first");
    const Uuid second = addClip("second");
    offer(first).edit(QStringLiteral("about the first"));
    scheduler.advance(4);
    JotView& next = offer(second, now() - 7200);
    EXPECT_EQ(noteOf(first), "about the first");
    EXPECT_EQ(panel().currentID(), second);
    EXPECT_EQ(next.infoKind().toStdString(), "alreadyCopied");
    EXPECT_EQ(next.infoText().toStdString(), "Already copied 2 hours ago");
    // A time phrase takes the line over; without it the line comes back.
    next.edit(QStringLiteral("at 6pm"));
    EXPECT_EQ(next.infoKind().toStdString(), "suggestion");
    next.edit(QStringLiteral("at"));
    EXPECT_EQ(next.infoKind().toStdString(), "alreadyCopied");
    EXPECT_EQ(closes, 0);

    // Within the fade a copy keeps the panel up.
    next.submit();
    EXPECT_EQ(closes, 1);
    scheduler.advance(0.1);
    offer(first);
    scheduler.advance(1);
    EXPECT_TRUE(panel().isVisible());
}

// The note being typed reaches the defaults file within a second, so a Morvel killed with the jot
// open offers it back at its next start (and a close by time stores it). A jot closed in any way,
// or left open at quit, leaves nothing to offer.
TEST_F(JotPanelTest, ANoteBeingTypedOutlivesAKilledMorvel)
{
    const Uuid id = addClip("the plan");
    store->setNote("kept before", id);
    offer(id).edit(QStringLiteral("call Sam about the pl"));
    scheduler.advance(AppDefaults::flushDelay);
    const nlohmann::json typed = {{"clip", id.toString()}, {"note", "call Sam about the pl"}};
    EXPECT_EQ(defaultsFile.stored.value(JotPanel::draftKey, nlohmann::json()), typed);

    // The next Morvel, started over what the killed one left on disk.
    MemoryDefaultsFile leftOnDisk(defaultsFile.stored);
    AppDefaults nextDefaults(leftOnDisk, scheduler);
    const auto next = [&] {
        JotPanel::Lent lent{.store = *store,
                            .scheduler = scheduler,
                            .settings = settings,
                            .calendar = [this] { return london; },
                            .defaults = &nextDefaults};
        lent.drawn = false;
        return std::make_unique<JotPanel>(std::move(lent));
    };
    auto started = next();
    started->offerKeptDraft();
    ASSERT_TRUE(started->isVisible());
    EXPECT_EQ(started->currentID(), id);
    EXPECT_EQ(started->view()->note().toStdString(), "call Sam about the pl");
    EXPECT_EQ(started->view()->infoKind().toStdString(), "recovered");
    EXPECT_EQ(started->view()->infoText().toStdString(), "Recovered unsaved note");
    EXPECT_EQ(noteOf(id), "kept before");
    scheduler.advance(5);
    EXPECT_FALSE(started->isVisible());
    EXPECT_EQ(noteOf(id), "call Sam about the pl");
    EXPECT_FALSE(nextDefaults.contains(JotPanel::draftKey));

    // Nothing is offered for a clip that is gone, or a note the clip has already.
    const Uuid other = addClip("other");
    for (const auto& [name, clip, note] : {std::tuple{"clip gone", Uuid::random(), "lost"},
                                           std::tuple{"note stored", id, "  call Sam about the pl\n"}}) {
        SCOPED_TRACE(name);
        nextDefaults.set(JotPanel::draftKey, {{"clip", clip.toString()}, {"note", note}});
        auto again = next();
        again->offerKeptDraft();
        EXPECT_FALSE(again->isVisible());
        EXPECT_FALSE(nextDefaults.contains(JotPanel::draftKey));
    }

    // Every way a jot ends forgets its note: Return, Escape, the next copy, and quitting (which
    // stores it, as a close by time would).
    struct Case {
        const char* name;
        std::function<void(JotView&)> end;
        std::optional<std::string> note;
    } cases[] = {
        {"Return", [](JotView& view) { view.submit(); }, "typed"},
        {"Escape", [](JotView& view) { view.escape(); }, "kept before"},
        {"the next copy", [&](JotView&) { offer(other); }, "typed"},
        {"quit", [this](JotView&) { panel_.reset(); }, "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->setNote("kept before", id);
        JotView& view = offer(id);
        view.edit(QStringLiteral("typed"));
        EXPECT_TRUE(defaults->contains(JotPanel::draftKey));
        c.end(view);
        EXPECT_FALSE(defaults->contains(JotPanel::draftKey));
        EXPECT_EQ(noteOf(id), c.note);
        scheduler.advance(JotPanel::orderOutDelay);
    }
}

// The countdown of the view, stepped by the scheduler: running, paused by focus, stopped for good by
// typing, never below 0, and still once the panel has closed.
TEST_F(JotPanelTest, TheCountdownBar)
{
    settings.setJotHoldSeconds(2);
    JotView& view = offer(addClip("a"));
    scheduler.advance(0.52);  // ten steps of 0.05 s
    EXPECT_NEAR(view.barFraction(), 0.75, 1e-9);
    view.setFocused(true);
    scheduler.advance(0.5);
    EXPECT_NEAR(view.barFraction(), 0.75, 1e-9);
    view.setFocused(false);
    scheduler.advance(5);
    EXPECT_EQ(view.remaining(), 0);
    EXPECT_EQ(view.barFraction(), 0);

    JotView& typed = offer(addClip("b"));
    typed.edit(QStringLiteral("x"));
    typed.edit(QString());
    scheduler.advance(1);
    EXPECT_EQ(typed.barFraction(), 1);
    EXPECT_TRUE(typed.typing());

    JotView& escaped = offer(addClip("c"));
    scheduler.advance(0.52);
    escaped.escape();
    scheduler.advance(1);
    EXPECT_NEAR(escaped.barFraction(), 0.75, 1e-9);
}

// Tab sets the suggested time once; the chip's remove brings the suggestion back.
TEST_F(JotPanelTest, TabAndTheReminderChip)
{
    const Uuid id = addClip("call");
    JotView& view = offer(id);
    EXPECT_FALSE(view.tab());
    view.edit(QStringLiteral("call the bank in 2 hours"));
    EXPECT_EQ(view.infoKind().toStdString(), "suggestion");
    EXPECT_EQ(view.infoText().toStdString(), "Today 12:20");
    EXPECT_EQ(view.suggestionHelp().toStdString(), "Remind me today at 12:20");
    EXPECT_TRUE(view.showsNewBadge());
    EXPECT_TRUE(view.tab());
    EXPECT_EQ(view.infoKind().toStdString(), "reminder");
    EXPECT_TRUE(view.hasReminder());
    EXPECT_FALSE(reminder(id)->wallClock);
    EXPECT_FALSE(view.tab());
    view.newBadgeGone();
    view.removeReminder();
    EXPECT_FALSE(reminder(id));
    EXPECT_EQ(view.infoKind().toStdString(), "suggestion");
    EXPECT_FALSE(view.showsNewBadge());
    // Once due, the chip says so.
    view.tab();
    scheduler.manualClock().advance(2 * 3600 + 300);
    EXPECT_EQ(view.infoText().toStdString(), "Due 5 min ago");
}

// The two menus: the pinboards with a check on the clip's, and the quick times.
TEST_F(JotPanelTest, TheMenus)
{
    const Uuid id = addClip("menu");
    JotView& bare = offer(id);
    EXPECT_THAT(titles(bare.pinboardMenu()), ElementsAre("None", "--", "New pinboard…"));
    EXPECT_THAT(titles(bare.clockMenu()),
                ElementsAre("Remind me (off)", "In 1 hour · Today 11:20", "This evening · Today 18:00",
                            "Tomorrow morning · Tomorrow 09:00", "Next week · Mon 09:00", "--", "Pick a time…"));

    store->createPinboard("Work");
    store->createPinboard("Home\tstuff");
    store->setPinboard("Work", id);
    reminders().set(local(london, 2026, 12, 16, 18, 0), true, id);
    JotView& view = offer(id);
    EXPECT_THAT(titles(view.pinboardMenu()), ElementsAre("None", "--", "Work ✓", "Home stuff", "--", "New pinboard…"));
    const auto clock = titles(view.clockMenu());
    EXPECT_EQ(clock.front(), "Change reminder (off)");
    EXPECT_THAT(std::vector(clock.end() - 2, clock.end()), ElementsAre("Pick a time…", "Remove reminder"));

    run(view.pinboardMenu(), "None");
    EXPECT_EQ(boardOf(id), std::nullopt);
    EXPECT_EQ(view.board().toStdString(), "");
    run(view.clockMenu(), "Remove reminder");
    EXPECT_FALSE(reminder(id));

    // "Pick a time…" closes the jot, storing the note, and opens the sheet for the clip.
    view.edit(QStringLiteral("for the sheet"));
    run(view.clockMenu(), "Pick a time…");
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(noteOf(id), "for the sheet");
    EXPECT_THAT(sheetsFor, ElementsAre(id));
}

// Placement mode: no jot while it is on, a drag stores the custom place, Done ends it once.
TEST_F(JotPanelTest, PlacementMode)
{
    const Uuid id = addClip("during placement");
    offer(id).edit(QStringLiteral("dropped"));
    panel().presentPlacementMode();
    EXPECT_FALSE(panel().isPlacing());
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel().isPlacing());
    EXPECT_FALSE(panel().isVisible());
    // The open jot's draft is dropped, not stored.
    EXPECT_EQ(noteOf(id), std::nullopt);

    panel().present(clip(id), std::nullopt);
    EXPECT_FALSE(panel().isVisible());
    panel().keyboardCame();
    panel().keyboardWent(nullptr);
    EXPECT_TRUE(panel().isPlacing());
    EXPECT_EQ(settings.jotCorner().get(), JotCorner::topCenter);

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect frame = JotFrame::visibleFrameOf(screen);
    const QPoint dropped = frame.topLeft() + QPoint(100, 60);
    panel().draggedTo(dropped, screen);
    EXPECT_EQ(settings.jotCorner().get(), JotCorner::custom);
    EXPECT_EQ(JotFrame::placement(JotCorner::custom, settings.jotCustomFraction().get(), frame, ScreenSpace::current())
                  .topLeft,
              dropped);
    EXPECT_FALSE(panel().countdownArmed());

    panel().placementDone();
    panel().placementDone();
    EXPECT_FALSE(panel().isPlacing());
    EXPECT_EQ(closes, 0);
    offer(id);
    EXPECT_TRUE(panel().countdownArmed());
}

// The window: above the others, shown without the keyboard, drawn without a QML warning; a click
// gives it the keyboard, typing reaches the note and Return stores it. Drawn for a person to look at.
TEST_F(JotPanelTest, TheWindow)
{
    const Uuid id = addClip("https://example.org/quarterly-report");
    store->createPinboard("Reading");
    store->setPinboard("Reading", id);
    JotPanel& jot = panel(true);
    jot.present(clip(id), now() - 600);
    EngineWindow* window = jot.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->flags() & Qt::Tool);
    EXPECT_FALSE(window->flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_FALSE(window->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(window->size(), QSize(JotFrame::width, JotFrame::height));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(window->geometry().center().x(), available.center().x(), 1);
    EXPECT_EQ(window->geometry().top(), available.top() + 10);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* note = window->contentItem()->findChild<QQuickItem*>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(window->contentItem()->findChild<QQuickItem*>("boardLabel")->property("text").toString().toStdString(),
              "Reading");

#ifdef MORVEL_SCREENSHOTS
    scheduler.advance(1);  // a second of the countdown has run
    waitForSettledFrames(*window);
    window->grabWindow().save(screenshot("jot-panel-copied-before"));
#endif
    // The two menus open down from their control's top-left corner, wherever in it the click was.
    for (const char* name : {"boardPicker", "clockButton"}) {
        auto* control = window->contentItem()->findChild<QQuickItem*>(name);
        ASSERT_NE(control, nullptr) << name;
        const QPoint corner = window->mapToGlobal(control->mapToScene(QPointF(0, 0)).toPoint());
        const QPointF inside = control->mapToScene(QPointF(control->width() - 6, control->height() - 6));
        menuPoints.clear();
        QTest::mouseClick(window, Qt::LeftButton, {}, inside.toPoint());
        ASSERT_EQ(menuPoints.size(), 1u) << name;
        EXPECT_EQ(menuPoints.front().toPoint(), corner) << name;
    }
    jot.view()->clickNote();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->hasActiveFocus(); }));
    for (const char c : std::string("read <b>this</b> tomorrow 9am"))
        QTest::keyClick(window, c);
    EXPECT_EQ(jot.view()->infoKind(), "suggestion");
#ifdef MORVEL_SCREENSHOTS
    window->grabWindow().save(screenshot("jot-panel-suggestion"));
#endif
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(jot.view()->infoKind(), "reminder");
#ifdef MORVEL_SCREENSHOTS
    window->grabWindow().save(screenshot("jot-panel-reminder"));
#endif
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(noteOf(id), "read <b>this</b> tomorrow 9am");
    EXPECT_EQ(reminderOf(id), "2026-12-17 09:00");
    EXPECT_THAT(windows.activations, ElementsAre(windows.active.value()));

    jot.presentPlacementMode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return jot.isPlacing(); }));
    ASSERT_NE(window->contentItem()->findChild<QQuickItem*>("instruction"), nullptr);
#ifdef MORVEL_SCREENSHOTS
    EXPECT_TRUE(waitForSettledFrames(*window));
    window->grabWindow().save(screenshot("jot-placement"));
#endif
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActive(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(jot.isPlacing());
}

// Jots of the clips that stretch a window, in the pinboard with the long name: every text and
// control inside the panel and whole.
TEST_F(JotPanelTest, LongAndRightToLeftClipsStayInside)
{
    store->createPinboard(ScreenContent::longBoard);
    JotPanel& jot = panel(true);
    int shown = 0;
    for (const std::string& text :
         {ScreenContent::manyLines(), std::string(ScreenContent::hebrew), std::string(ScreenContent::arabic)}) {
        const Uuid id = addClip(text);
        store->setPinboard(ScreenContent::longBoard, id);
        jot.present(clip(id), now() - 600);
        EngineWindow* window = jot.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        waitForSettledFrames(*window);
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(layoutFaults(*window).join(QLatin1Char('\n')).toStdString(), "");
#ifdef MORVEL_SCREENSHOTS
        window->grabWindow().save(screenshot(("jot-content-" + std::to_string(++shown)).c_str()));
#endif
    }
    (void)shown;
}

}
}
