/*
 * Tests ManualScheduler, whose clock the test moves by hand, and QtScheduler, whose tasks need a
 * running event loop. The manual one is checked for exact order and times, the Qt one within
 * bounds and with a wall clock that jumps. Both must leave out cancelled tasks.
 */
#include "platform/time/QtScheduler.h"
#include "platform/testing/ManualScheduler.h"
#include "tests/platform/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(SchedulerTest, ManualSchedulerRunsTasksInTimeOrderAsTheClockAdvances)
{
    ManualScheduler scheduler(100);
    std::vector<std::string> ran;
    scheduler.schedule(2, [&] { ran.push_back("b@" + std::to_string(scheduler.clock().now())); });
    scheduler.schedule(1, [&] {
        ran.push_back("a@" + std::to_string(scheduler.clock().now()));
        scheduler.schedule(0.5, [&] { ran.push_back("a2@" + std::to_string(scheduler.clock().now())); });
    });
    const auto cancelled = scheduler.schedule(1.5, [&] { ran.push_back("cancelled"); });
    scheduler.schedule(2, [&] { ran.push_back("c"); });
    scheduler.cancel(cancelled);
    // A second cancel of the same task must change nothing.
    scheduler.cancel(cancelled);

    scheduler.advance(0.99);
    EXPECT_TRUE(ran.empty());
    // Goes from 100.99 to 105.99 in one call, with the clock stopping at each due time. The task
    // due at 101 schedules another for 101.5, which still runs before the one at 102. The two due
    // at 102 run in the order they were scheduled.
    scheduler.advance(5);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@101.000000", "a2@101.500000", "b@102.000000", "c"}));
    EXPECT_EQ(scheduler.clock().now(), 105.99);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(SchedulerTest, QtSchedulerRunsOnTheEventLoopAfterTheDelay)
{
    QtScheduler scheduler;
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 ranAfter = -1;
    bool cancelledRan = false;
    scheduler.schedule(0.05, [&] { ranAfter = elapsed.elapsed(); });
    scheduler.cancel(scheduler.schedule(0.01, [&] { cancelledRan = true; }));
    // ranAfter stays negative until the task runs; the limit ends the loop if it never does.
    while (ranAfter < 0 && elapsed.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_GE(ranAfter, 49);
    EXPECT_LT(ranAfter, 1000);
    EXPECT_FALSE(cancelledRan);
}

// A wait counted on the wall clock: when the clock is set past it, it runs at once; a short delay
// still runs after its time on the monotonic clock even when the wall clock was set back.
TEST(SchedulerTest, QtSchedulerFollowsWallClockChanges)
{
    ManualClock wall(1000);
    QtScheduler scheduler(wall);
    bool hourRan = false;
    bool shortRan = false;
    scheduler.schedule(3600, [&] { hourRan = true; });
    // Back by 6000 seconds: the hour's task, due at 4600, is now further off and must not hold up
    // the short one.
    wall.set(-5000);
    scheduler.wallClockChanged();
    scheduler.schedule(0.05, [&] { shortRan = true; });
    EXPECT_TRUE(waitUntil([&] { return shortRan; }, 2000));
    EXPECT_FALSE(hourRan);

    wall.set(1000 + 3600);
    scheduler.wallClockChanged();
    EXPECT_TRUE(waitUntil([&] { return hourRan; }, 2000));

    bool negativeRan = false;
    // A negative delay counts as due already and is not dropped.
    scheduler.schedule(-5, [&] { negativeRan = true; });
    EXPECT_TRUE(waitUntil([&] { return negativeRan; }, 2000));
}

}
}
