#include "platform/windows/EwmhActiveWindowTracker.h"
#include "tests/platform/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace morvel {
namespace {

TEST(ActiveWindowTrackerTest, OwnWindowsAreActiveButOnlyOthersArePasteTargets)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    EwmhActiveWindowTracker tracker;
    const auto before = tracker.previousForeignWindow();

    QWidget window;
    window.setWindowTitle(QStringLiteral("tracker test"));
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    std::optional<WindowInfo> active;
    const bool ours = waitUntil([&] {
        active = tracker.activeWindow();
        return active && active->title == QStringLiteral("tracker test");
    });
    if (!active)
        GTEST_SKIP() << "the window manager keeps no _NET_ACTIVE_WINDOW";
    ASSERT_TRUE(ours);
    EXPECT_EQ(active->title, QStringLiteral("tracker test"));
    EXPECT_EQ(active->pid, static_cast<long long>(::getpid()));
    EXPECT_EQ(active->id, static_cast<unsigned long>(window.window()->winId()));
    EXPECT_FALSE(active->wmClassInstance.isEmpty());
    EXPECT_EQ(tracker.previousForeignWindow(), before);  // our window never counts as the paste target

    // Another program's window becomes active, then ours again: the foreign one is remembered.
    // xdotool activates as a pager does, which the window manager always honours.
    if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return;
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-name"), QStringLiteral("trackerpeer"), QStringLiteral("peer")});
    ASSERT_TRUE(other.waitForStarted());
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--classname"),
                       QStringLiteral("trackerpeer"), QStringLiteral("windowactivate")});
    EXPECT_TRUE(waitUntil([&] {
        const auto foreign = tracker.previousForeignWindow();
        return foreign && foreign->wmClassInstance == QStringLiteral("trackerpeer");
    }));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QString::number(window.window()->winId())});
    EXPECT_TRUE(waitUntil([&] {
        const auto now = tracker.activeWindow();
        return now && now->pid == static_cast<long long>(::getpid());
    }));
    const auto foreign = tracker.previousForeignWindow();
    other.kill();
    other.waitForFinished();
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->wmClassInstance, QStringLiteral("trackerpeer"));
}

// A change of the active window that reached us while the tracker asked the server something sits
// in Xlib's queue, where the socket's notifier never sees it: it is still followed, before the next.
TEST(ActiveWindowTrackerTest, AChangeReadDuringAQueryIsFollowed)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display";
    // Another program, which names the active window itself (no window manager asked).
    Display* other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    const Window root = DefaultRootWindow(other);
    const auto windowOf = [&](long pid) {
        const Window window = XCreateSimpleWindow(other, root, 0, 0, 10, 10, 0, 0, 0);
        XChangeProperty(other, window, XInternAtom(other, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        return window;
    };
    const auto makeActive = [&](Window window) {
        XChangeProperty(other, root, XInternAtom(other, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&window), 1);
        XSync(other, False);
    };
    const Window first = windowOf(1);
    const Window second = windowOf(1);
    const Window ours = windowOf(::getpid());
    const auto previousIs = [](EwmhActiveWindowTracker& tracker, Window window) {
        const auto foreign = tracker.previousForeignWindow();
        return foreign && foreign->id == window;
    };

    EwmhActiveWindowTracker tracker;
    makeActive(first);
    ASSERT_TRUE(waitUntil([&] { return previousIs(tracker, first); }));
    makeActive(second);
    tracker.activeWindow();  // its replies come after the change's event, which Xlib reads with them
    waitUntil([] { return false; }, 200);
    makeActive(ours);
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(previousIs(tracker, second));
    XCloseDisplay(other);
}

}
}
