#include "platform/EwmhActiveWindowTracker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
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
    QElapsedTimer timer;
    timer.start();
    std::optional<WindowInfo> active;
    while (timer.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        active = tracker.activeWindow();
        if (active && active->title == QStringLiteral("tracker test"))
            break;
    }
    if (!active)
        GTEST_SKIP() << "the window manager keeps no _NET_ACTIVE_WINDOW";
    EXPECT_EQ(active->title, QStringLiteral("tracker test"));
    EXPECT_EQ(active->pid, static_cast<long long>(::getpid()));
    EXPECT_EQ(active->id, static_cast<unsigned long>(window.window()->winId()));
    EXPECT_FALSE(active->wmClassInstance.isEmpty());
    EXPECT_EQ(tracker.previousForeignWindow(), before); // our window never counts as the paste target

    // Another program's window becomes active, then ours again: the foreign one is remembered.
    if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty())
        return;
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("trackerpeer"), QStringLiteral("peer")});
    ASSERT_TRUE(other.waitForStarted());
    timer.restart();
    while (timer.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const auto foreign = tracker.previousForeignWindow();
        if (foreign && foreign->wmClassInstance == QStringLiteral("trackerpeer"))
            break;
    }
    window.activateWindow();
    window.raise();
    timer.restart();
    while (timer.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto foreign = tracker.previousForeignWindow();
    other.kill();
    other.waitForFinished();
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->wmClassInstance, QStringLiteral("trackerpeer"));
}

}
}
