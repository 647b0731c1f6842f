#include "platform/input/X11PointerMonitor.h"
#include "tests/platform/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

namespace morvel {
namespace {

void xdotool(const QStringList& arguments) { QProcess::execute(QStringLiteral("xdotool"), arguments); }

TEST(PointerMonitorTest, MovesAndClicksAnywhereAreSeenWithoutBeingTaken)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs an X display and xdotool";
    X11PointerMonitor monitor;
    ASSERT_TRUE(monitor.isConnected());
    int moves = 0;
    std::vector<PointerMonitor::Button> presses;
    monitor.setMovedHandler([&] { ++moves; });
    monitor.setPressHandler([&](PointerMonitor::Button button) { presses.push_back(button); });
    xdotool({"mousemove", "200", "200"});
    waitUntil([] { return false; }, 100);

    // Motion as a pointing device makes it.
    moves = 0;
    xdotool({"mousemove_relative", "--", "40", "-30"});
    EXPECT_TRUE(waitUntil([&] { return moves > 0; }));
    EXPECT_EQ(monitor.position(), QPoint(240, 170));

    // An absolute move (a tablet's, a remote desktop's) makes it too.
    Display* device = XOpenDisplay(nullptr);
    ASSERT_TRUE(device);
    moves = 0;
    XTestFakeMotionEvent(device, -1, 600, 20, CurrentTime);
    XSync(device, False);
    EXPECT_TRUE(waitUntil([&] { return moves > 0; }));
    EXPECT_EQ(monitor.position(), QPoint(600, 20));
    XCloseDisplay(device);

    // So does a program's warp (a virtual machine's tools that move the pointer, xdotool mousemove).
    waitUntil([] { return false; }, 2 * X11PointerMonitor::restMilliseconds);
    moves = 0;
    xdotool({"mousemove", "240", "170"});
    EXPECT_TRUE(waitUntil([&] { return moves > 0; }));
    EXPECT_EQ(monitor.position(), QPoint(240, 170));
    waitUntil([] { return false; }, 200);

    // Left and right presses count; the wheel's steps do not.
    xdotool({"click", "1", "click", "5", "click", "3"});
    EXPECT_TRUE(waitUntil([&] { return presses.size() >= 2; }));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(presses, (std::vector<PointerMonitor::Button>{PointerMonitor::left, PointerMonitor::right}));
    EXPECT_FALSE(monitor.buttonHeld());
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(waitUntil([&] { return monitor.buttonHeld(); }));
    xdotool({"mouseup", "1"});

    // Without handlers nothing more is selected.
    monitor.setMovedHandler({});
    moves = 0;
    xdotool({"mousemove_relative", "--", "5", "5"});
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(moves, 0);
}

// An absolute move while the connection rests after raw motion (a virtual machine's pointer
// jumping right after a move) is told of once the rest is over, and once only.
TEST(PointerMonitorTest, AnAbsoluteMoveRightAfterMotionIsToldOfOnce)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    X11PointerMonitor monitor;
    ASSERT_TRUE(monitor.isConnected());
    Display* device = XOpenDisplay(nullptr);
    ASSERT_TRUE(device);
    std::vector<QPoint> told;
    monitor.setMovedHandler([&] { told.push_back(monitor.position()); });
    // Rounds that jump at another time after the move each, so that some jumps fall in the rest.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        XTestFakeMotionEvent(device, -1, 300, 300, CurrentTime);
        XSync(device, False);
        waitUntil([&] { return !told.empty() && told.back() == QPoint(300, 300); }, 2000);
        waitUntil([] { return false; }, 10 + round * X11PointerMonitor::restMilliseconds / 4);
        told.clear();
        XTestFakeRelativeMotionEvent(device, 10, 10, CurrentTime);
        XSync(device, False);
        ASSERT_TRUE(waitUntil([&] { return !told.empty(); }, 2000));
        const QPoint jump(100 + 40 * round, 20);
        XTestFakeMotionEvent(device, -1, jump.x(), jump.y(), CurrentTime);
        XSync(device, False);
        EXPECT_TRUE(waitUntil([&] { return told.back() == jump; }, 1000));
        const std::size_t count = told.size();
        waitUntil([] { return false; }, 3 * X11PointerMonitor::restMilliseconds);
        EXPECT_EQ(told.size(), count) << "a place told of twice";
    }
    monitor.setMovedHandler({});
    XCloseDisplay(device);
}

TEST(PointerMonitorTest, AFlurryOfMovesWakesTheHandlerAboutOncePerRest)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs an X display and xdotool";
    X11PointerMonitor monitor;
    int moves = 0;
    monitor.setMovedHandler([&] { ++moves; });
    // 200 motion events as fast as xdotool sends them.
    QStringList steps;
    for (int i = 0; i < 200; ++i)
        steps << "mousemove_relative"
              << "--" << (i % 2 ? "1" : "-1") << "0";
    QElapsedTimer timer;
    timer.start();
    QProcess burst;
    burst.start(QStringLiteral("xdotool"), steps);
    waitUntil([&] { return burst.state() == QProcess::NotRunning; }, 10000);
    waitUntil([] { return false; }, 100);
    const double frames = static_cast<double>(timer.elapsed()) / X11PointerMonitor::restMilliseconds;
    EXPECT_GT(moves, 0);
    EXPECT_LE(moves, frames + 2);
}

}
}
