/*
 * Runs the hover preview, the rehearsal overlay and the pickers on a real X server, to check what
 * depends on it: bypassing the window manager, leaving the keyboard alone, letting clicks through
 * and following the pointer between monitors. Two clocks run side by side. The manual scheduler
 * drives the polling and the hover delay, while drawFor() spends real time on X events and
 * drawing, so the tests alternate between them. Screenshots are saved for a person to look at and
 * are not compared with anything.
 */
#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverPlacementPicker.h"
#include "app/hover/HoverRehearsalModel.h"
#include "app/hover/HoverScreensController.h"
#include "app/hover/HoverScreensPicker.h"
#include "app/hover/NotchRehearsalOverlay.h"
#include "app/hover/NotchZonePreview.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakePointerMonitor.h"
#include "platform/testing/FakeScreens.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/input/X11PointerMonitor.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/windows/WindowSystem.h"
#include "tests/platform/Xrandr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
// Last: its macros would reach into the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace morvel {
namespace {

// Keeps the event loop going for at least this much real time. The manual scheduler does not move
// meanwhile, so a hover delay can't run out while a picture is being drawn.
void drawFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Whether the X server maps the window past the window manager, asked over a connection of our own.
bool overrideRedirect(WId window)
{
    // Without a connection the answer is false, so a caller expecting true fails instead of
    // passing unchecked.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes{};
    const bool known = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0;
    XCloseDisplay(display);
    return known && attributes.override_redirect;
}

// Used only in picture names, so that runs with either renderer keep their own files, such as
// "hover-rehearsal-idle-software.png". It looks at whether the variable is set, not at its value.
const char* renderer() { return qEnvironmentVariableIsSet("QSG_RHI_BACKEND") ? "opengl" : "software"; }

// Saves a picture for viewing, creating the folder if needed. A failed save fails the test but
// lets it go on. MORVEL_SCREENSHOTS must be a string literal, as it is joined to the pattern at
// compile time.
void keep(const QImage& picture, const QString& name)
{
    QDir().mkpath(MORVEL_SCREENSHOTS);
    EXPECT_TRUE(picture.save(QStringLiteral(MORVEL_SCREENSHOTS "/%1-%2.png").arg(name, QLatin1String(renderer()))))
        << name.toStdString();
}

// The families the window's texts are drawn in, as the font system resolves them: the bundled
// interface face, not whatever the machine falls back to.
QSet<QString> drawnFamilies(QQuickWindow& window)
{
    QSet<QString> families;
    // A std::function, because the lambda has to call itself. It follows the visual tree, and
    // matching the class by name avoids Qt's private headers.
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->inherits("QQuickText"))
            families.insert(QFontInfo(item->property("font").value<QFont>()).family());
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    // Callers compare the whole set with one family, so a single text in another face fails, and
    // so does a window with no text at all.
    walk(window.contentItem());
    return families;
}

// The order of the members matters: defaults is built from file and scheduler, and settings from
// defaults and loginItem.
struct Fixture {
    MemoryDefaultsFile file;
    ManualScheduler scheduler{1000};
    FakeLoginItem loginItem;
    AppDefaults defaults{file, scheduler};
    SettingsStore settings{defaults, loginItem};
    QQmlEngine engine;
    // Read once at construction, so it does not follow monitors that change later.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
};

// The zone preview's panels and the rehearsal's overlay: unmapped by the window manager, never
// holding the keyboard; and drawn, for a person to look at.
TEST(HoverOverlaysX11Test, PreviewAndRehearsalStayOutOfTheWay)
{
    Fixture f;
    QQuickView focused;  // a program in front, which must keep the keyboard
    focused.resize(200, 200);
    focused.show();
    focused.requestActivate();
    drawFor(300);

    f.settings.setNotchHoverHeight(40);
    NotchZonePreview preview(NotchZonePreviewServices{
        .scheduler = f.scheduler,
        .settings = f.settings,
        .engine = [&f]() -> QQmlEngine& { return f.engine; },
        .pointer = [&f] { return f.screen.center(); },
    });
    preview.show(nullptr);
    drawFor(400);
    ASSERT_EQ(preview.windows().size(), 1u);
    QQuickWindow* panel = preview.windows()[0];
    EXPECT_TRUE(overrideRedirect(panel->winId()));
    // The answer is optional, and only a definite true fails; "unknown" passes here.
    EXPECT_NE(WindowSystem::hasInputFocus(panel->winId()), std::optional<bool>(true));
    EXPECT_EQ(drawnFamilies(*panel), QSet<QString>{QStringLiteral("Inter")});
    keep(panel->grabWindow(), QStringLiteral("hover-zone-preview-middle"));
    f.settings.setNotchPlacement(ZonePlacement::bothSides);
    // Shown again after the placement changed, which now gives two panels, one for each side;
    // index 1 is the right one.
    preview.show(nullptr);
    drawFor(300);
    ASSERT_EQ(preview.windows().size(), 2u);
    keep(preview.windows()[1]->grabWindow(), QStringLiteral("hover-zone-preview-right"));
    // The rehearsal below shares these settings, and the point used as its zone lies in the middle
    // of the top edge.
    f.settings.setNotchPlacement(ZonePlacement::middle);

    FakePointerMonitor pointer;
    pointer.where = f.screen.center();
    HoverRehearsalServices services{.scheduler = f.scheduler, .settings = f.settings, .pointer = pointer};
    services.engine = [&f]() -> QQmlEngine& { return f.engine; };
    HoverRehearsalModel rehearsal(std::move(services));
    rehearsal.start();
    drawFor(500);
    QQuickWindow* overlay = rehearsal.overlay()->window();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overrideRedirect(overlay->winId()));
    EXPECT_NE(WindowSystem::hasInputFocus(overlay->winId()), std::optional<bool>(true));
    // The overlay starts 410 left of the screen's middle, flush with the top. On a screen 1280
    // wide at x 0 that is 640 - 410 = 230.
    EXPECT_EQ(overlay->position(), QPoint(f.screen.x() + f.screen.width() / 2 - 410, f.screen.y()));
    EXPECT_EQ(drawnFamilies(*overlay), QSet<QString>{QStringLiteral("Inter")});
    keep(overlay->grabWindow(), QStringLiteral("hover-rehearsal-idle"));

    const QPoint zone(f.screen.x() + f.screen.width() / 2, f.screen.y() + 5);
    // The fake pointer only holds a position. The rehearsal notices the move when the scheduler
    // advances, and drawFor() then lets the overlay draw the new state.
    pointer.where = zone;
    f.scheduler.advance(0.2);
    drawFor(400);
    keep(overlay->grabWindow(), QStringLiteral("hover-rehearsal-counting"));
    f.scheduler.advance(0.3);
    drawFor(500);
    keep(overlay->grabWindow(), QStringLiteral("hover-rehearsal-would-open"));
    // Out of the zone first, with a short advance so that the exit is seen; the next entry then
    // begins a new count.
    pointer.where = f.screen.center();
    f.settings.setNotchHoverDelay(1);
    f.scheduler.advance(0.1);
    pointer.where = zone;
    // With the delay raised to 1, a stay of 0.3 falls short, so leaving now gives "passedThrough"
    // instead of an opening.
    f.scheduler.advance(0.3);
    pointer.where = f.screen.center();
    f.scheduler.advance(0.1);
    drawFor(400);
    EXPECT_EQ(rehearsal.stateName(), QStringLiteral("passedThrough"));
    keep(overlay->grabWindow(), QStringLiteral("hover-rehearsal-too-quick"));
    rehearsal.stop();
}

// A window that counts the presses it gets.
class Target final : public QWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    // Nothing is painted: the window only has to be mapped where the click lands.
    void exposeEvent(QExposeEvent*) override {}
};

// The real pointer, moved through XTest as a mouse moves it: resting in the zone counts down, then
// would open; a click on the zone goes through the overlay to the window beneath it.
TEST(HoverOverlaysX11Test, TheRealPointerRehearsesAndClicksGoThrough)
{
    Fixture f;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    // A failed ASSERT returns from the test early, and the guard closes the connection then too.
    const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });
    const auto moveTo = [display](QPoint where) {
        // Screen -1 means the screen the pointer is on. Xlib buffers requests, so without the
        // flush the move could stay in this process.
        XTestFakeMotionEvent(display, -1, where.x(), where.y(), 0);
        XFlush(display);
        drawFor(100);
    };
    const QPoint zone(f.screen.x() + f.screen.width() / 2, f.screen.y() + 5);
    // The real pointer may be resting anywhere when the test starts, even in the zone, so it is
    // moved away first.
    moveTo(f.screen.center());

    Target target;
    // Bypassing the window manager keeps it from moving or reparenting the target, which must lie
    // exactly under the zone. It is shown before the rehearsal starts, so the overlay comes up
    // above it.
    target.setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    target.setGeometry(zone.x() - 200, f.screen.y(), 400, 120);
    target.show();
    drawFor(200);

    X11PointerMonitor pointer;
    HoverRehearsalServices services{.scheduler = f.scheduler, .settings = f.settings, .pointer = pointer};
    services.engine = [&f]() -> QQmlEngine& { return f.engine; };
    HoverRehearsalModel rehearsal(std::move(services));
    rehearsal.start();
    drawFor(300);
    f.scheduler.advance(0.1);
    EXPECT_EQ(rehearsal.stateName(), QStringLiteral("idle"));

    moveTo(zone);
    f.scheduler.advance(0.2);
    EXPECT_EQ(rehearsal.stateName(), QStringLiteral("countingDown"));
    // 0.4 in the zone by now: at 0.2 it was still counting, and the default delay ends between the
    // two.
    f.scheduler.advance(0.2);
    EXPECT_EQ(rehearsal.stateName(), QStringLiteral("wouldOpen"));

    // Press and release go together, as a button left down would stay held on the server after the
    // test.
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    drawFor(300);
    EXPECT_EQ(target.presses, 1) << "the overlay lets the click through";
    rehearsal.stop();
}

// Two screens side by side: the overlay follows the pointer to the other one within a poll.
TEST(HoverOverlaysX11Test, TheOverlayFollowsThePointerAcrossScreens)
{
    if (!hasXrandr())
        GTEST_SKIP() << "needs xrandr";
    // Set up before the monitors are made, so they are removed even when an ASSERT ends the test
    // halfway.
    const auto cleanUp = qScopeGuard([] { deleteMonitors({"LEFT-1", "RIGHT-1"}); });
    // Width and height are each pixels/millimetres, followed by the offset: 640 by 800 pixels
    // starting at x 640. With LEFT-1 at x 0 the two halves meet without overlapping.
    ASSERT_TRUE(xrandr({"--setmonitor", "RIGHT-1", "640/170x800/212+640+0", "screen"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "LEFT-1", "640/170x800/212+0+0", "none"}));
    QElapsedTimer waiting;
    waiting.start();
    // Qt learns of the new monitors through X events, so the loop must run until they arrive, for
    // ten seconds at most.
    while (QGuiApplication::screens().size() != 2 && waiting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(QGuiApplication::screens().size(), 2);

    Fixture f;
    FakePointerMonitor pointer;
    pointer.where = QPoint(300, 400);
    HoverRehearsalServices services{.scheduler = f.scheduler, .settings = f.settings, .pointer = pointer};
    services.engine = [&f]() -> QQmlEngine& { return f.engine; };
    HoverRehearsalModel rehearsal(std::move(services));
    rehearsal.start();
    drawFor(200);
    QQuickWindow* overlay = rehearsal.overlay()->window();
    // The left screen's middle is 320, so the overlay starts at -90: it hangs over the edge and is
    // not pushed back onto the screen.
    EXPECT_EQ(overlay->position(), QPoint(320 - 410, 0));
    pointer.where = QPoint(900, 400);
    // One polling interval is all it gets. The overlay must then be at 640 + 320 - 410 = 550,
    // centred on the right screen.
    f.scheduler.advance(HoverRehearsalModel::interval);
    EXPECT_EQ(overlay->position(), QPoint(640 + 320 - 410, 0));
    EXPECT_EQ(rehearsal.geometry().screen, QRect(640, 0, 640, 800));
    rehearsal.stop();
}

// The Opening pane's two pickers as they draw, for a person to look at.
TEST(HoverOverlaysX11Test, PickersDraw)
{
    Fixture f;
    FakeScreens screens;
    screens.laptop = true;
    // Both screens have the same name and differ only in id and position, which the picker has to
    // cope with.
    screens.screens = {{"DELL-A", "DELL U2720Q", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, false},
                       {"DELL-B", "DELL U2720Q", {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, false}};
    HoverScreensController controller(
        HoverScreensServices{.screens = screens, .settings = f.settings, .scheduler = f.scheduler});
    controller.start();
    // "LAPTOP" is chosen below but is not among the connected screens, so its name can only come
    // from these stored names.
    f.settings.setKnownScreenNames({{"LAPTOP", "Built-in"}});
    f.settings.setHoverScreenIDs({"DELL-B", "LAPTOP"});
    f.settings.setHoverScreenChoice(HoverScreenChoice::chosen);
    HoverScreensPicker screensPicker(HoverScreensPickerServices{.settings = f.settings, .screens = controller});
    HoverPlacementPicker placementPicker(f.settings, [] {});
    drawFor(100);

    const auto draw = [&f](const char* source, QObject* picker, const QString& name) {
        QQuickView view(&f.engine, nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setColor(QGuiApplication::palette().window().color());
        // Initial properties are applied while the root object is created, so they have to be set
        // before the source.
        view.setInitialProperties({{"picker", QVariant::fromValue(picker)}});
        view.setSource(QUrl(QLatin1String(source)));
        // An ASSERT in a lambda leaves only the lambda, so if one picker fails to load the other
        // is still drawn.
        ASSERT_EQ(view.status(), QQuickView::Ready);
        // The height follows the content's implicit height plus 24, and the root object is then
        // resized to fill the view.
        view.resize(460, static_cast<int>(view.rootObject()->implicitHeight()) + 24);
        view.show();
        drawFor(400);
        keep(view.grabWindow(), name);
        // An empty source destroys the root object while its picker is still alive.
        view.setSource({});
    };
    draw("qrc:/morvel/hover/HoverScreensPicker.qml", &screensPicker, QStringLiteral("hover-screens-picker"));
    draw("qrc:/morvel/hover/HoverPlacementPicker.qml", &placementPicker, QStringLiteral("hover-placement-picker"));
}

}
}
