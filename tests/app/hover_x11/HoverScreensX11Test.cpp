/*
 * Follows a change of monitors from the X server to the notice. xrandr alters the monitors, Qt
 * reports the new screens, and after a debounce the controller compares them with the user's
 * choice and shows or dismisses the stranded notice. Each step therefore waits in real time for
 * Qt's list of screens and only then advances the manual scheduler. Captured log messages count
 * how often the question was asked, which the notice being up can't tell.
 */
#include "app/defaults/AppDefaults.h"
#include "app/hover/HoverScreensController.h"
#include "app/hover/StrandedNotice.h"
#include "app/shell/SettingsStore.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"
#include "platform/windows/X11Screens.h"
#include "tests/platform/Xrandr.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <gtest/gtest.h>

namespace morvel {
namespace {

QStringList screenNames()
{
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names << screen->name();
    // Qt's order depends on how the monitors came and went, so the names are sorted to make lists
    // comparable.
    names.sort();
    return names;
}

// Lists must be given in case-sensitive order, capitals first: "DP-2", "HDMI-1", "eDP-1". Any
// other order never matches and ends in false after ten seconds. Only names are compared, not
// positions or sizes.
bool waitForScreens(const QStringList& expected)
{
    QElapsedTimer timer;
    timer.start();
    while (screenNames() != expected) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The screen belongs to Qt and goes away with its monitor, so look it up again after each change.
// Null if no screen has that name.
const QScreen* screenNamed(const QString& name)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// The laptop's panel (eDP-1) and an external screen (HDMI-1) as RandR monitors on the test's own X
// server; the choice is the built-in screen only. Closing the lid (removing eDP-1) asks, once per
// set of screens; opening it takes the question away.
TEST(HoverScreensX11Test, ClosingTheLidAsksOncePerSetOfScreens)
{
    if (!hasXrandr())
        GTEST_SKIP() << "needs xrandr";
    // Lists every monitor the test may create, including DP-2, which comes much later, so that
    // stopping at any point leaves none behind for other tests.
    const auto cleanUp = qScopeGuard([] { deleteMonitors({"eDP-1", "HDMI-1", "DP-2"}); });
    // HDMI-1 holds the server's one output, so that no screen of the output's own shows up when
    // eDP-1 goes.
    ASSERT_TRUE(xrandr({"--setmonitor", "HDMI-1", "640/170x800/212+640+0", "screen"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "eDP-1", "640/170x800/212+0+0", "none"}));
    ASSERT_TRUE(waitForScreens({"HDMI-1", "eDP-1"})) << screenNames().join(u',').toStdString();

    MemoryDefaultsFile file;
    ManualScheduler scheduler(1000);
    AppDefaults defaults(file, scheduler);
    FakeLoginItem loginItem;
    SettingsStore settings(defaults, loginItem);
    settings.setHoverScreenChoice(HoverScreenChoice::notchOnly);
    X11Screens screens;
    QQmlEngine engine;
    QStringList log;
    std::unique_ptr<StrandedNotice> notice;
    HoverScreensServices services{.screens = screens, .settings = settings, .scheduler = scheduler};
    services.captureLog = [&log](const std::function<QString()>& message) { log << message(); };
    // The notice is still null here. Controller and notice need each other, so the callback holds
    // a reference to the pointer, which must be filled before controller.start() can lead to a
    // call.
    services.showStranded = [&notice] { notice->showStranded(); };
    services.dismissStranded = [&notice] { notice->dismiss(); };
    HoverScreensController controller(std::move(services));
    StrandedNoticeServices noticeServices{.scheduler = scheduler};
    noticeServices.engine = [&engine]() -> QQmlEngine& { return engine; };
    noticeServices.pointer = [] { return QPoint(900, 400); };  // on HDMI-1
    noticeServices.screenId = [&screens](const QScreen& screen) { return screens.idOf(screen); };
    noticeServices.useScreen = [&controller](const QString& id) { controller.useScreen(id); };
    notice = std::make_unique<StrandedNotice>(std::move(noticeServices));

    controller.start();
    ASSERT_TRUE(screenNamed("eDP-1") && screenNamed("HDMI-1"));
    EXPECT_TRUE(controller.allowsHover(*screenNamed("eDP-1")));
    EXPECT_FALSE(controller.allowsHover(*screenNamed("HDMI-1")));
    EXPECT_FALSE(notice->isUp());

    const QString asking = QStringLiteral("hover screens: none of the chosen screens is connected, asking");
    ASSERT_TRUE(xrandr({"--delmonitor", "eDP-1"}));
    ASSERT_TRUE(waitForScreens({"HDMI-1"})) << screenNames().join(u',').toStdString();
    EXPECT_FALSE(notice->isUp()) << "the refresh waits for the burst to end";
    // Moves the clock just past the quiet period, on which the controller looks at the screens and
    // asks.
    scheduler.advance(HoverScreensController::debounce);
    EXPECT_TRUE(notice->isUp());
    EXPECT_EQ(log.count(asking), 1);
    EXPECT_EQ(notice->restingFrame().top(), 0);
    // The notice is 440 wide, so it starts 220 left of HDMI-1's middle: 640 + 320 - 220 = 740.
    EXPECT_EQ(notice->restingFrame().left(), 640 + 320 - 220) << "centred on HDMI-1";
    const QString hdmi = screens.idOf(*screenNamed("HDMI-1"));
    EXPECT_EQ(notice->screenId(), hdmi);
    {
        // For a person to look at: <build>/tests/hover-screens/stranded-notice.png.
        QElapsedTimer settle;
        settle.start();
        // Real time for the notice to be drawn; the scheduler stands still, so its timeout does
        // not run down.
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QString folder = QDir::currentPath() + QStringLiteral("/hover-screens");
        QDir().mkpath(folder);
        EXPECT_TRUE(notice->window()->grabWindow().save(folder + QStringLiteral("/stranded-notice.png")));
    }

    // DP-2 covers the lower half of HDMI-1. What counts is that the set of screens is new and
    // still has no built-in one, so the question is due again although the notice is already up.
    ASSERT_TRUE(xrandr({"--setmonitor", "DP-2", "640/170x400/106+640+400", "none"}));
    ASSERT_TRUE(waitForScreens({"DP-2", "HDMI-1"})) << screenNames().join(u',').toStdString();
    scheduler.advance(HoverScreensController::debounce);
    EXPECT_EQ(log.count(asking), 2) << "a new set of screens asks again";

    ASSERT_TRUE(xrandr({"--setmonitor", "eDP-1", "640/170x800/212+0+0", "none"}));
    ASSERT_TRUE(waitForScreens({"DP-2", "HDMI-1", "eDP-1"})) << screenNames().join(u',').toStdString();
    // Two waits in a row: the debounce ends with the dismissal, and the window is ordered out
    // orderOutDelay after that.
    scheduler.advance(HoverScreensController::debounce + StrandedNotice::orderOutDelay);
    EXPECT_FALSE(notice->isUp()) << "the lid is open again";
    // The set of screens has changed once more, but the chosen screen is among them, so nothing is
    // asked.
    EXPECT_EQ(log.count(asking), 2);
}

}
}
