#include "app/popup/LatestJobRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace morvel {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds or ten seconds have passed.
bool eventually(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10s);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A job that answers once `answer` is set, counting its deliveries.
LatestJobRunner::Job answeringJob(std::shared_future<void> answer, int& delivered)
{
    return [answer, &delivered](const std::function<bool()>&) {
        answer.wait();
        return LatestJobRunner::Delivery([&delivered] { ++delivered; });
    };
}

TEST(LatestJobRunnerTest, AJobThatAnswersInTimeIsDeliveredAtOnceAndOnce)
{
    LatestJobRunner runner;
    std::promise<void> answer;
    answer.set_value();
    int delivered = 0;
    runner.start(answeringJob(answer.get_future().share(), delivered));

    EXPECT_TRUE(runner.finishWithin(10s));
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(runner.pending());
    // The queued delivery that follows finds nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
}

TEST(LatestJobRunnerTest, AJobThatAnswersLateIsDeliveredWhenItAnswers)
{
    LatestJobRunner runner;
    std::promise<void> answer;
    int delivered = 0;
    runner.start(answeringJob(answer.get_future().share(), delivered));

    EXPECT_FALSE(runner.finishWithin(5ms));
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(runner.pending());
    answer.set_value();
    EXPECT_TRUE(eventually([&] { return delivered == 1; }));
    EXPECT_FALSE(runner.pending());
}

TEST(LatestJobRunnerTest, AJobRunElsewhereIsNotWaitedFor)
{
    // The caller runs the job when it chooses: waiting for it would wait for the caller.
    std::function<void()> held;
    LatestJobRunner runner([&held](std::function<void()> job) { held = std::move(job); });
    std::promise<void> answer;
    answer.set_value();
    int delivered = 0;
    runner.start(answeringJob(answer.get_future().share(), delivered));

    EXPECT_FALSE(runner.finishWithin(1h));
    EXPECT_EQ(delivered, 0);
    held();
    EXPECT_EQ(delivered, 1);
}

}
}
