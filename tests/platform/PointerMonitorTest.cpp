#include "platform/input/X11PointerMonitor.h"
#include "tests/platform/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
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

    // An absolute move (a tablet's, a remote desktop's) raises no raw event and is seen all the same.
    moves = 0;
    xdotool({"mousemove", "600", "20"});
    EXPECT_TRUE(waitUntil([&] { return moves > 0; }));
    EXPECT_EQ(monitor.position(), QPoint(600, 20));
    xdotool({"mousemove", "240", "170"});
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
