#include "platform/QtScheduler.h"
#include "platform/testing/ManualScheduler.h"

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
    scheduler.cancel(cancelled);

    scheduler.advance(0.99);
    EXPECT_TRUE(ran.empty());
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
    while (ranAfter < 0 && elapsed.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_GE(ranAfter, 49);
    EXPECT_LT(ranAfter, 1000);
    EXPECT_FALSE(cancelledRan);
}

}
}
