/*
 * Drives the pickers for hover screens and hover placement and checks what reaches the settings,
 * the log and the flashes. A choice made on a picker is written to the SettingsStore, and the
 * HoverScreensController combines that setting with the connected screens to decide where hovering
 * is allowed. Subscribers hear of a change on a later turn of the event loop, so tests call
 * settle() before checking what follows from it. The last test goes the same way, starting from
 * clicks in the QML views.
 */
#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverPlacementPicker.h"
#include "app/hover/HoverScreensController.h"
#include "app/hover/HoverScreensPicker.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakeScreens.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStringList>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using Ids = std::set<QString>;

// The two Dells share a name and differ in id and position. They sit on either side of the laptop,
// which spans x 0 to 1280: one starts at -1920, the other at 1280.
const ScreenInfo laptop{"LAPTOP", "Built-in", {0, 0, 1280, 800}, {0, 0, 1280, 800}, true};
const ScreenInfo dellLeft{"DELL-A", "DELL U2720Q", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}, false};
const ScreenInfo dellRight{"DELL-B", "DELL U2720Q", {1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}, false};

// Both pickers over stand-in screens, the real settings store and a manual clock.
struct Fixture {
    // The order of the members matters: defaults is built from file and scheduler, settings from
    // defaults and loginItem. Destruction runs backwards, so the pickers go first, then the
    // controller, then the store they use.
    MemoryDefaultsFile file;
    ManualScheduler scheduler{1000};
    FakeScreens screens;
    FakeLoginItem loginItem;
    AppDefaults defaults{file, scheduler};
    SettingsStore settings{defaults, loginItem};
    QStringList log;
    // Shared by both pickers: a screen's id when a row is pointed at, the word "pointer" when a
    // placement flashes.
    QStringList flashed;
    // How often the controller called showStranded.
    int asked = 0;
    std::unique_ptr<HoverScreensController> controller;
    std::unique_ptr<HoverScreensPicker> picker;
    std::unique_ptr<HoverPlacementPicker> placement;

    explicit Fixture(std::vector<ScreenInfo> connected = {laptop, dellRight}, bool isLaptop = false)
    {
        // The screens have to be in place before the controller starts below.
        screens.screens = std::move(connected);
        screens.laptop = isLaptop;
        HoverScreensServices services{.screens = screens, .settings = settings, .scheduler = scheduler};
        // This callback and those below capture `this`, so a fixture has to stay where it was
        // built.
        services.showStranded = [this] { ++asked; };
        controller = std::make_unique<HoverScreensController>(std::move(services));
        controller->start();
        HoverScreensPickerServices pickerServices{.settings = settings, .screens = *controller};
        pickerServices.captureLog = [this](const std::function<QString()>& message) { log << message(); };
        pickerServices.flash = [this](const QString& id) { flashed << id; };
        picker = std::make_unique<HoverScreensPicker>(std::move(pickerServices));
        placement = std::make_unique<HoverPlacementPicker>(settings, [this] { flashed << QStringLiteral("pointer"); });
        settle();
        // Drops what building the fixture logged, so a test sees only its own lines. `asked` and
        // `flashed` are not reset.
        log.clear();
    }

    // The store's subscribers hear of a change on a later turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    // The names of the choices, in the order the picker gives them.
    QStringList offered() const
    {
        QStringList names;
        for (const QVariant& choice : picker->choices())
            names << choice.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
};

TEST(HoverScreensPickerTest, OffersTheBuiltInScreenWhereThereIsOne)
{
    // Sits at the origin, as the only screen of a desktop would, unlike dellRight.
    const ScreenInfo desktopScreen{"DELL-B", "DELL U2720Q", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, false};
    struct Case {
        const char* name;
        std::vector<ScreenInfo> connected;
        bool isLaptop;
        Ids knownNotched;
        QStringList offered;
    } cases[] = {
        {"a desktop that never saw a built-in screen", {desktopScreen}, false, {}, {"every", "chosen"}},
        {"a laptop with its lid closed", {desktopScreen}, true, {}, {"every", "notchOnly", "chosen"}},
        {"a built-in screen seen before", {desktopScreen}, false, {"LAPTOP"}, {"every", "notchOnly", "chosen"}},
        {"a built-in screen connected", {laptop}, false, {}, {"every", "notchOnly", "chosen"}},
    };
    // Any one of three things brings in notchOnly: the machine is a laptop, a built-in screen's id
    // is known from before, or such a screen is connected. The first row has none of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.connected, c.isLaptop);
        // No settle() follows, so choices() has to reflect the store as it is at the time of the
        // call.
        if (!c.knownNotched.empty())
            f.settings.setKnownNotchScreenIDs(c.knownNotched);
        EXPECT_EQ(f.offered(), c.offered);
    }
}

// Switching from every screen to chosen ones ticks every connected screen, logs the change and
// never asks the stranded question; tapping the current choice does nothing at all.
TEST(HoverScreensPickerTest, ChoosingScreensTicksWhatWasAllowed)
{
    Fixture f;
    // A new fixture already stands at "every", which is why this logs nothing.
    f.picker->choose(QStringLiteral("every"));
    f.settle();
    EXPECT_TRUE(f.log.isEmpty());

    f.picker->choose(QStringLiteral("chosen"));
    f.settle();
    EXPECT_EQ(f.settings.hoverScreenChoice().get(), HoverScreenChoice::chosen);
    // Under "every" both connected screens were allowed, so both ids are ticked and the log line
    // says 2.
    EXPECT_EQ(f.settings.hoverScreenIDs().get(), (Ids{"LAPTOP", "DELL-B"}));
    EXPECT_TRUE(f.log.contains(QStringLiteral("hover screens: set to chosen, 2 ticked")))
        << f.log.join('\n').toStdString();
    EXPECT_TRUE(f.controller->allowsHoverOn(QStringLiteral("LAPTOP")));
    EXPECT_TRUE(f.controller->allowsHoverOn(QStringLiteral("DELL-B")));
    EXPECT_TRUE(f.picker->choosing());
    EXPECT_FALSE(f.picker->paused());
}

// From the built-in screen only, with the lid closed and nothing ticked: the ticked set stays
// empty, hovering pauses and says why, and the stranded question is not asked from here.
TEST(HoverScreensPickerTest, NothingTickedPausesHovering)
{
    Fixture f({dellRight}, true);
    f.settings.setHoverScreenChoice(HoverScreenChoice::notchOnly);
    f.settle();
    // Setting notchOnly with no built-in screen connected may already have raised the question, so
    // only the difference from here on counts.
    const int askedBefore = f.asked;
    f.picker->choose(QStringLiteral("chosen"));
    f.settle();
    // notchOnly allowed none of the connected screens, so there was nothing to carry over as
    // ticks.
    EXPECT_TRUE(f.settings.hoverScreenIDs().get().empty());
    EXPECT_TRUE(f.picker->paused());
    EXPECT_EQ(f.picker->pausedText(), QStringLiteral("Hovering is paused: no screen is ticked."));
    EXPECT_EQ(f.asked, askedBefore);

    // Still paused, but for another reason, so the text has to change with the choice.
    f.picker->choose(QStringLiteral("notchOnly"));
    f.settle();
    EXPECT_TRUE(f.picker->paused());
    EXPECT_EQ(f.picker->pausedText(), QStringLiteral("Hovering is paused: your chosen screen isn't connected."));
    f.picker->choose(QStringLiteral("every"));
    f.settle();
    EXPECT_FALSE(f.picker->paused());
}

// Connected screens left to right, same-named ones told apart; then the ticked ones that are not
// plugged in, by id, under their last known name.
TEST(HoverScreensPickerTest, RowsListConnectedThenMissingScreens)
{
    // Passed out of order on purpose: sorted by x, the rows must come out as -1920, 0, 1280.
    Fixture f({laptop, dellRight, dellLeft});
    f.settings.setKnownScreenNames({{"OLD-1", "Studio Display"}, {"DELL-B", "DELL U2720Q"}});
    f.settings.setHoverScreenIDs({"ZZZ", "OLD-1", "DELL-A"});
    f.settings.setHoverScreenChoice(HoverScreenChoice::chosen);
    f.settle();
    // The last field says connected, not ticked: LAPTOP is true here though its id isn't in the
    // ticked set. ZZZ has no known name and falls back to "A screen".
    const std::vector<HoverScreensPicker::Row> expected = {
        {"DELL-A", "DELL U2720Q (left)", true}, {"LAPTOP", "Built-in", true}, {"DELL-B", "DELL U2720Q (right)", true},
        {"OLD-1", "Studio Display", false},     {"ZZZ", "A screen", false},
    };
    EXPECT_EQ(f.picker->screenRows(), expected);
    EXPECT_TRUE(f.picker->hintShown());

    // Unticking a missing screen takes it off the list.
    f.picker->setTicked(QStringLiteral("ZZZ"), false);
    // The ticks go from DELL-A, OLD-1, ZZZ to DELL-A, LAPTOP, OLD-1. LAPTOP already had a row as a
    // connected screen, so three connected rows and one missing make four.
    f.picker->setTicked(QStringLiteral("LAPTOP"), true);
    EXPECT_EQ(f.settings.hoverScreenIDs().get(), (Ids{"DELL-A", "LAPTOP", "OLD-1"}));
    EXPECT_EQ(f.picker->screenRows().size(), 4u);

    // Pointing at a connected row flashes that screen; at a missing one, nothing.
    f.picker->pointAt(QStringLiteral("DELL-B"));
    f.picker->pointAt(QStringLiteral("OLD-1"));
    EXPECT_EQ(f.flashed, QStringList{QStringLiteral("DELL-B")});
}

TEST(HoverScreensPickerTest, NoHintWithoutScreens)
{
    Fixture f(std::vector<ScreenInfo>{});
    f.settings.setHoverScreenIDs({"LAPTOP"});
    f.settings.setHoverScreenChoice(HoverScreenChoice::chosen);
    f.settle();
    // A ticked but missing screen still gets its row; that alone doesn't bring up the hint.
    EXPECT_FALSE(f.picker->hintShown());
    ASSERT_EQ(f.picker->screenRows().size(), 1u);
    EXPECT_FALSE(f.picker->screenRows()[0].connected);
}

// A new placement flashes the zones once, wherever it was set; the same one again does not.
TEST(HoverPlacementPickerTest, OnlyANewPlacementFlashes)
{
    Fixture f;
    f.placement->choose(QStringLiteral("middle"));
    f.settle();
    EXPECT_TRUE(f.flashed.isEmpty()) << "already the placement";

    f.placement->choose(QStringLiteral("bothSides"));
    f.settle();
    EXPECT_EQ(f.settings.notchPlacement().get(), ZonePlacement::bothSides);
    // One flash for one choice, even though the picker both makes the change and hears of it from
    // the store.
    EXPECT_EQ(f.flashed.size(), 1);
    // Gathers every selected tile, so a second one left selected would fail the comparison too.
    QStringList selected;
    for (const QVariant& tile : f.placement->tiles()) {
        if (tile.toMap().value(QStringLiteral("selected")).toBool())
            selected << tile.toMap().value(QStringLiteral("name")).toString();
    }
    EXPECT_EQ(selected, QStringList{QStringLiteral("bothSides")});

    // Written straight to the store, past choose(), so the second flash can only come from the
    // picker listening to the setting.
    f.settings.setNotchPlacement(ZonePlacement::leftOfNotch);  // elsewhere, e.g. the popup's banner
    f.settle();
    EXPECT_EQ(f.flashed.size(), 2);
}

// By the visual tree: a repeater's items are not the QObject children of what holds them.
QQuickItem* find(QQuickItem* from, const QString& name)
{
    // Also ends the search on a null item, so a caller gets null back for a view without a root.
    if (!from || from->objectName() == name)
        return from;
    // Depth first: the first match within one child's subtree wins over later siblings.
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = find(child, name))
            return found;
    }
    return nullptr;
}

// Both pickers' views draw without a warning and answer clicks.
TEST(HoverPickersViewTest, ViewsDrawAndAnswer)
{
    Fixture f({laptop, dellRight, dellLeft}, true);
    // Ticks a screen that isn't connected, so the screens view has a missing row to draw beside
    // the three connected ones.
    f.settings.setHoverScreenIDs({"OLD-1"});
    f.settings.setHoverScreenChoice(HoverScreenChoice::chosen);
    f.settle();
    // Declared after the fixture, so the engine is destroyed while the pickers its views are bound
    // to still exist.
    QQmlEngine engine;
    for (const char* source :
         {"qrc:/morvel/hover/HoverScreensPicker.qml", "qrc:/morvel/hover/HoverPlacementPicker.qml"}) {
        SCOPED_TRACE(source);
        QQuickView view(&engine, nullptr);
        // The cast gives both branches a common type; the two picker pointers have none of their
        // own.
        QObject* object = QLatin1String(source).contains(QLatin1String("Screens"))
                              ? static_cast<QObject*>(f.picker.get())
                              : f.placement.get();
        // Has to come before setSource(), which creates the root item and gives it these
        // properties.
        view.setInitialProperties({{"picker", QVariant::fromValue(object)}});
        view.setSource(QUrl(QLatin1String(source)));
        ASSERT_EQ(view.status(), QQuickView::Ready);
        view.resize(480, 360);
        view.show();
        f.settle();
        ASSERT_TRUE(view.rootObject());
        if (object == f.placement.get()) {
            auto* tile = find(view.rootObject(), QStringLiteral("tile_rightOfNotch"));
            ASSERT_TRUE(tile);
            // Emits the tile's signal directly, with no mouse event or position involved. The
            // handler runs within the call, so the setting can be checked without settle().
            QMetaObject::invokeMethod(tile, "clicked");
            EXPECT_EQ(f.settings.notchPlacement().get(), ZonePlacement::rightOfNotch);
        } else {
            auto* every = find(view.rootObject(), QStringLiteral("choice_every"));
            ASSERT_TRUE(every);
            QMetaObject::invokeMethod(every, "clicked");
            EXPECT_EQ(f.settings.hoverScreenChoice().get(), HoverScreenChoice::every);
        }
        // An empty source deletes the root item, so nothing in this view is bound to the picker
        // any longer when the round ends.
        view.setSource({});
    }
}

}
}
