#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverScreensController.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakeScreens.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace morvel {
namespace {

using Ids = std::set<QString>;

// The laptop's panel, an external screen, and a second external one to its right.
const ScreenInfo laptop{"LAPTOP", "Built-in", {0, 0, 1280, 800}, {0, 0, 1280, 800}, true};
const ScreenInfo dell{"DELL", "DELL U2720Q", {1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}, false};
// Starts where the previous screen ends: 1280 + 1920 = 3200.
const ScreenInfo lg{"LG", "LG HDR 4K", {3200, 0, 1920, 1080}, {3200, 0, 1920, 1080}, false};

// A controller over stand-in screens and a manual clock, with its settings in a defaults file
// that outlives it (a restart makes a new one over the same file).
struct Fixture {
    // Declared first and so destroyed last: the objects below are built over the ones above them,
    // and a new member has to keep to that order.
    MemoryDefaultsFile file;
    std::unique_ptr<ManualScheduler> scheduler;
    FakeScreens screens;
    FakeLoginItem loginItem;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<HoverScreensController> controller;
    QStringList log;
    int shown = 0;
    int dismissed = 0;
    QStringList flashed;

    explicit Fixture(std::vector<ScreenInfo> connected = {laptop, dell})
    {
        screens.screens = std::move(connected);
        launch();
    }

    // Serves as both first start and restart. The first time all the pointers are null, so the
    // resets do nothing and the flush is skipped. On a restart the objects go in reverse order of
    // dependence: the controller, then the settings it uses, then the defaults under those.
    void launch()
    {
        controller.reset();
        settings.reset();
        if (defaults)
            defaults->flush();
        // A new process: its own clock, and the defaults read back from the file.
        defaults.reset();
        // The assignment destroys the old clock, so the defaults that were built over it have to
        // be gone by now.
        scheduler = std::make_unique<ManualScheduler>(1000);
        defaults = std::make_unique<AppDefaults>(file, *scheduler);
        settings = std::make_unique<SettingsStore>(*defaults, loginItem);
        HoverScreensServices services{.screens = screens, .settings = *settings, .scheduler = *scheduler};
        // The message comes as a function and is built here, at the moment of the call. This log
        // and the counters below belong to the fixture, so they keep adding up across a relaunch.
        services.captureLog = [this](const std::function<QString()>& message) { log << message(); };
        services.showStranded = [this] { ++shown; };
        services.dismissStranded = [this] { ++dismissed; };
        services.flashZones = [this](const QString& id) { flashed << id; };
        controller = std::make_unique<HoverScreensController>(std::move(services));
    }

    // Leaving out the ids clears earlier ticks as well. They are stored before the choice, so a
    // switch to chosen finds its own ids and not the previous ones.
    void choose(HoverScreenChoice choice, const Ids& ids = {})
    {
        settings->setHoverScreenIDs(ids);
        settings->setHoverScreenChoice(choice);
    }

    // Asks by id alone, so a candidate doesn't have to be connected; that is how a test sees the
    // answer for an unplugged screen.
    Ids allowedOf(const std::vector<ScreenInfo>& candidates)
    {
        Ids out;
        for (const ScreenInfo& screen : candidates) {
            if (controller->allowsHoverOn(screen.id))
                out.insert(screen.id);
        }
        return out;
    }

    // Counts the lines that contain the prefix. The "asking" line of the stranded notice contains
    // it too, so the count equals the number of refreshes only where no notice is due.
    int stateLines() const { return static_cast<int>(log.filter(QStringLiteral("hover screens: ")).size()); }
};

TEST(HoverScreensControllerTest, AnswersAsTheUserChose)
{
    struct Case {
        const char* name;
        std::vector<ScreenInfo> connected;
        HoverScreenChoice choice;
        Ids chosen;
        Ids allowed;  // of laptop, dell and lg
    } cases[] = {
        {"every screen", {laptop, dell}, HoverScreenChoice::every, {}, {"LAPTOP", "DELL", "LG"}},
        {"every screen, even one not listed", {}, HoverScreenChoice::every, {}, {"LAPTOP", "DELL", "LG"}},
        {"the built-in one", {laptop, dell}, HoverScreenChoice::notchOnly, {}, {"LAPTOP"}},
        {"the built-in one, unplugged (lid closed)", {dell, lg}, HoverScreenChoice::notchOnly, {}, {}},
        {"chosen screens that are connected", {laptop, dell}, HoverScreenChoice::chosen, {"DELL", "LG"}, {"DELL"}},
        {"nothing chosen", {laptop, dell}, HoverScreenChoice::chosen, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.connected);
        // The controller is never started here: the answers need only the settings and the current
        // screen list, not a refresh.
        f.choose(c.choice, c.chosen);
        EXPECT_EQ(f.allowedOf({laptop, dell, lg}), c.allowed);
    }
}

// Ids name the monitors, so the choice holds across a restart and an unplug and replug in another
// order; and the answer follows a change at once, before the debounced refresh.
TEST(HoverScreensControllerTest, ChoiceSurvivesRestartAndReplug)
{
    Fixture f({laptop, dell, lg});
    f.controller->start();
    f.choose(HoverScreenChoice::chosen, {"LG"});
    // The choice was made without moving the clock, so it reaches the new controller only through
    // the flush in launch() and the file.
    f.launch();
    f.controller->start();
    EXPECT_EQ(f.allowedOf({laptop, dell, lg}), Ids{"LG"}) << "after a restart";

    f.screens.set({laptop, dell});
    // The stored choice is still LG; only the answer is empty, because a chosen screen also has to
    // be connected.
    EXPECT_EQ(f.allowedOf({laptop, dell, lg}), Ids{}) << "unplugged, before the refresh";
    f.screens.set({lg, laptop, dell});
    EXPECT_EQ(f.allowedOf({laptop, dell, lg}), Ids{"LG"}) << "plugged back, listed first";
    f.settings->setHoverScreenIDs({"LG", "DELL"});
    EXPECT_EQ(f.allowedOf({laptop, dell, lg}), (Ids{"DELL", "LG"})) << "a new tick counts at once";
}

TEST(HoverScreensControllerTest, AsksTheScreenByItsQtScreen)
{
    const QScreen* qtScreen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(qtScreen);
    ScreenInfo here = dell;
    // The name is all that is taken from the Qt screen. The id and geometry stay DELL's, so
    // finding DELL from the QScreen rests on the name.
    here.name = qtScreen->name();
    Fixture f({laptop, here});
    f.choose(HoverScreenChoice::chosen, {"DELL"});
    EXPECT_TRUE(f.controller->allowsHover(*qtScreen));
    f.choose(HoverScreenChoice::notchOnly);
    EXPECT_FALSE(f.controller->allowsHover(*qtScreen));
}

TEST(HoverScreensControllerTest, ScreenChangesRefreshOnceAfterTheBurst)
{
    Fixture f;
    f.controller->start();
    f.controller->start();
    EXPECT_EQ(f.stateLines(), 1) << "a second start does nothing";
    EXPECT_EQ(f.controller->connected().size(), 2u);

    // Five changes 0.2 s apart, then a sixth, each starting the wait again. At the check after
    // 1.49 s the first change is 2.49 s old, so a wait counted from the first one would already
    // have ended and logged a second line.
    for (int i = 0; i < 5; ++i) {
        f.screens.set(i % 2 ? std::vector{laptop} : std::vector{laptop, dell});
        f.scheduler->advance(0.2);
    }
    f.screens.set({laptop});
    f.scheduler->advance(1.49);
    EXPECT_EQ(f.stateLines(), 1);
    EXPECT_EQ(f.controller->connected().size(), 2u) << "the refresh waits for the burst to end";
    // 1.49 + 0.02 = 1.51 s after the last change: the refresh falls between the two checks, and
    // the whole burst adds a single line.
    f.scheduler->advance(0.02);
    EXPECT_EQ(f.stateLines(), 2);
    EXPECT_EQ(f.controller->connected().size(), 1u);
    // Choice and placement are the defaults, as this test sets neither. Only the screens still
    // connected are listed.
    EXPECT_EQ(f.log.last(), QStringLiteral("hover screens: every, middle; Built-in (built-in)=on"));
}

// The stranded notice: asked once per set of connected screens while hovering is on; a new set
// asks again; the built-in screen's return clears the memory and takes the notice away.
TEST(HoverScreensControllerTest, StrandedNoticeAsksOncePerSetOfScreens)
{
    const QString asking = QStringLiteral("hover screens: none of the chosen screens is connected, asking");
    struct Step {
        const char* name;
        std::vector<ScreenInfo> connected;
        // A running total, not a count per step: 1, 1, 2, 2, 3 means a notice in the first, third
        // and fifth steps and none in the others.
        int shown;
        bool paused;
    } steps[] = {
        {"lid closed: stranded", {dell}, 1, true},
        {"the same screens again", {dell}, 1, true},
        {"another screen plugged in", {dell, lg}, 2, true},
        {"lid opened", {laptop, dell, lg}, 2, false},
        {"lid closed again: asked anew", {dell, lg}, 3, true},
    };
    Fixture f({dell});
    f.choose(HoverScreenChoice::notchOnly);
    f.controller->start();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        f.screens.set(step.connected);
        // Waits out the debounce after each change; without it the next set would replace this one
        // before any refresh had seen it.
        f.scheduler->advance(HoverScreensController::debounce);
        EXPECT_EQ(f.shown, step.shown);
        EXPECT_EQ(f.log.count(asking), step.shown);
        EXPECT_EQ(f.controller->isPaused(), step.paused);
    }
    EXPECT_GE(f.dismissed, 1) << "the notice goes when the built-in screen is back";
}

TEST(HoverScreensControllerTest, NoNoticeWithoutAskingOrWithHoverOff)
{
    {
        SCOPED_TRACE("hover off: no notice, and the memory stays empty");
        Fixture f({dell});
        f.choose(HoverScreenChoice::notchOnly);
        f.settings->setNotchHoverEnabled(false);
        f.controller->start();
        EXPECT_EQ(f.shown, 0);
        f.settings->setNotchHoverEnabled(true);
        // Had the start with hovering off remembered the set {DELL}, this refresh would take it as
        // already asked about and the count would stay at 0.
        f.controller->refresh(true);
        EXPECT_EQ(f.shown, 1) << "switched on: the same screens are asked for";
    }
    {
        SCOPED_TRACE("a refresh without asking never shows it");
        Fixture f({dell});
        f.choose(HoverScreenChoice::notchOnly);
        // Without asking, the refresh still works out the paused state; only the notice is held
        // back.
        f.controller->refresh(false);
        EXPECT_EQ(f.shown, 0);
        EXPECT_TRUE(f.controller->isPaused());
    }
    {
        SCOPED_TRACE("nothing ticked: paused, not stranded");
        Fixture f({dell});
        // Stranded means that there are allowed screens but none is connected. With no ids at all
        // there is nothing to wait for, so hovering pauses without a notice.
        f.choose(HoverScreenChoice::chosen);
        f.controller->start();
        EXPECT_TRUE(f.controller->isPaused());
        EXPECT_EQ(f.shown, 0);
    }
    {
        SCOPED_TRACE("no screens: not paused, a notice up is taken away");
        // The empty list has to be passed, since a Fixture without an argument connects the laptop
        // and DELL.
        Fixture f(std::vector<ScreenInfo>{});
        f.choose(HoverScreenChoice::notchOnly);
        f.controller->start();
        EXPECT_FALSE(f.controller->isPaused());
        EXPECT_EQ(f.shown, 0);
        EXPECT_EQ(f.dismissed, 1);
    }
}

TEST(HoverScreensControllerTest, UseThisScreenKeepsTheBuiltInOneAndFlashes)
{
    Fixture f({laptop});
    f.controller->start();  // the built-in screen is known from here on
    f.choose(HoverScreenChoice::notchOnly);
    f.screens.set({dell});
    f.scheduler->advance(HoverScreensController::debounce);
    f.controller->useScreen(QStringLiteral("DELL"));
    EXPECT_EQ(f.settings->hoverScreenChoice().get(), HoverScreenChoice::chosen);
    // LAPTOP is unplugged at this point, so its id comes from the built-in screens remembered
    // since the start. Keeping it among the chosen ones lets hovering work there again once it
    // returns.
    EXPECT_EQ(f.settings->hoverScreenIDs().get(), (Ids{"DELL", "LAPTOP"}));
    EXPECT_EQ(f.flashed, QStringList{"DELL"});
    EXPECT_FALSE(f.controller->isPaused());
    EXPECT_TRUE(f.controller->allowsHoverOn(QStringLiteral("DELL")));
}

TEST(HoverScreensControllerTest, RemembersNamesAndTheBuiltInScreen)
{
    Fixture f({laptop, dell});
    f.controller->start();
    // The id stays DELL. Names are kept by id, so the new name takes the old one's place instead
    // of adding an entry.
    ScreenInfo renamed = dell;
    renamed.name = QStringLiteral("Office");
    f.screens.set({renamed});
    f.scheduler->advance(HoverScreensController::debounce);
    const SettingsStore::ScreenNames expected{{"LAPTOP", "Built-in"}, {"DELL", "Office"}};
    EXPECT_EQ(f.settings->knownScreenNames().get(), expected) << "the unplugged one stays; a new name replaces";
    EXPECT_EQ(f.settings->knownNotchScreenIDs().get(), Ids{"LAPTOP"});

    // Nothing new: nothing written.
    f.defaults->flush();
    // Read after a flush, so writes left over from the first part aren't counted. The second flush
    // below pushes out whatever the repeated refresh left pending, which makes an equal count mean
    // that it wrote nothing.
    const int saves = f.file.saveCount;
    f.screens.set({renamed});
    f.scheduler->advance(HoverScreensController::debounce + 5);
    f.defaults->flush();
    EXPECT_EQ(f.file.saveCount, saves);
}

}
}
