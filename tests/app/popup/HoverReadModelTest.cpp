/*
 * Checks how long the pointer must rest on a card to open it and how long it must be away to close
 * it. tileHover() reports the pointer and the model acts on its own polls, so the tests alternate
 * reports with steps of the scheduler.
 */
#include "app/popup/HoverReadModel.h"
#include "platform/testing/ManualScheduler.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

class HoverReadModelTest : public ::testing::Test {
protected:
    HoverReadModelTest() : model(scheduler)
    {
        model.canGrow = [](const Uuid&) { return true; };
        QObject::connect(&model, &HoverReadModel::openIDChanged, [this] { ++changes; });
    }
    // The pointer over a card for some time, reported on every poll.
    void rest(const Uuid& id, QPointF at, double seconds)
    {
        // The small tolerance keeps the rounding error of the summed intervals from adding one
        // poll too many.
        for (double t = 0; t < seconds - 1e-9; t += HoverReadModel::pollInterval) {
            model.tileHover(id, at);
            scheduler.advance(HoverReadModel::pollInterval);
        }
    }

    ManualScheduler scheduler{1000};
    HoverReadModel model;
    Uuid a = Uuid::random();
    Uuid b = Uuid::random();
    int changes = 0;
};

TEST_F(HoverReadModelTest, ACardOpensAfterAStillRest)
{
    rest(a, {10, 10}, 0.75);
    EXPECT_FALSE(model.openID());
    rest(a, {14, 10}, 0.2);  // 4 points is still
    EXPECT_EQ(model.openID(), a);

    model.close();
    rest(a, {10, 10}, 0.75);
    // The new rest has lasted only 0.5 s; counted from the start it would be 1.25 s and the card
    // would be open.
    rest(a, {15, 10}, 0.5);  // 5 points starts the rest again
    EXPECT_FALSE(model.openID());
    // 0.5 s and 0.35 s at the same point make 0.85 s, which is enough.
    rest(a, {15, 10}, 0.35);
    EXPECT_EQ(model.openID(), a);
}

TEST_F(HoverReadModelTest, LeavingAndComingBack)
{
    rest(a, {10, 10}, 0.9);
    ASSERT_EQ(model.openID(), a);
    model.tileHover(a, std::nullopt);
    scheduler.advance(0.2);
    rest(a, {10, 10}, 0.1);
    EXPECT_EQ(model.openID(), a) << "back within 0.3 s";
    // The leave is seen on the next poll; the card closes on the first poll 0.3 s after that.
    model.tileHover(a, std::nullopt);
    scheduler.advance(0.25);
    EXPECT_EQ(model.openID(), a);
    scheduler.advance(0.15);
    EXPECT_FALSE(model.openID());
    EXPECT_FALSE(model.timerRunning()) << "nothing hovered, nothing open: no more polling";
}

TEST_F(HoverReadModelTest, ALateLeaveOfTheCardBeforeIsIgnored)
{
    rest(a, {10, 10}, 0.1);
    model.tileHover(b, QPointF(5, 5));
    // The leave of a arrives after b was entered and must not disturb the hover of b.
    model.tileHover(a, std::nullopt);
    rest(b, {5, 5}, 0.9);
    EXPECT_EQ(model.openID(), b);
}

TEST_F(HoverReadModelTest, OpeningAtOnceAndClosing)
{
    model.open(a);
    EXPECT_EQ(model.openID(), a);
    EXPECT_EQ(changes, 1);
    model.open(a);
    EXPECT_EQ(changes, 1) << "the same card twice is no change";
    scheduler.advance(2);
    EXPECT_EQ(model.openID(), a) << "opened from its menu, it waits for the pointer";
    rest(a, {5, 5}, 0.2);
    model.tileHover(a, std::nullopt);
    scheduler.advance(0.5);
    EXPECT_FALSE(model.openID()) << "the pointer came and left";

    model.canGrow = [this](const Uuid& id) { return id != b; };
    // A full second is longer than the rests that opened a card above, so only canGrow can be
    // holding this one back.
    rest(b, {1, 1}, 1.0);
    EXPECT_FALSE(model.openID()) << "a card that cannot grow never opens";
}

}
}
