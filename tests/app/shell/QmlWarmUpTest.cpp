/*
 * Runs QmlWarmUp on a manual clock, checking that it waits its time, starts once and makes at
 * least one piece.
 */
#include "app/shell/QmlWarmUp.h"
#include "platform/testing/ManualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The warm-up on a manual clock with a real engine; the test program fails on any QML warning.
TEST(QmlWarmUpTest, WaitsItsTimeThenMakesThePieces)
{
    ManualScheduler scheduler(1000);
    QQmlEngine engine;
    int enginesAsked = 0;
    QmlWarmUp warmUp(scheduler, [&]() -> QQmlEngine& {
        ++enginesAsked;
        return engine;
    });
    warmUp.start(5);
    warmUp.start(1);  // once only
    scheduler.advance(4.9);
    QCoreApplication::processEvents();
    EXPECT_EQ(enginesAsked, 0) << "not even the engine is made before its time";

    scheduler.advance(0.1);
    QElapsedTimer waited;
    waited.start();
    // Advancing the clock lets the next piece fall due, and processing events lets the QML loading
    // go on, so both are needed in each round. The limit of 20 real seconds keeps a stuck warm-up
    // from hanging the test.
    while (!warmUp.isFinished() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        scheduler.advance(QmlWarmUp::pieceGapSeconds);
    }
    ASSERT_TRUE(warmUp.isFinished());
    EXPECT_EQ(enginesAsked, 1);
    EXPECT_GT(warmUp.piecesMade(), 0) << "the warm-up view did not load";
}

}
}
