#include "app/bridge/BridgeBudget.h"
#include "app/bridge/BridgeHeavyWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvel::testing {
namespace {

// One job at a time; next comes the oldest of the peer served longest ago, so a peer that queued
// many waits behind one that queued one; a job no longer wanted never runs.
TEST(BridgeHeavyWorkTest, OneAtATimeThePeerServedLongestAgoFirst)
{
    BridgeHeavyWork work;
    std::vector<std::string> ran;
    std::vector<std::function<void()>> running;
    bool wanted = true;
    const auto job = [&](std::string name) {
        return [&, name](std::function<void()> done) {
            ran.push_back(name);
            running.push_back(std::move(done));
        };
    };
    const auto always = [] { return true; };
    for (const char* name : {"a1", "a2", "a3"})
        work.enqueue(1, always, job(name));
    work.enqueue(2, always, job("b1"));
    work.enqueue(
        2, [&wanted] { return wanted; }, job("b2 given up"));
    work.enqueue(3, always, job("c1"));
    EXPECT_EQ(ran, (std::vector<std::string>{"a1"}));
    wanted = false;
    work.dropUnwanted();
    EXPECT_EQ(work.waiting(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        running.back()();
        running.back()();  // once only
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "c1", "a2", "a3"}));
}

TEST(BridgeBudgetTest, SharesFitOrWaitAndAreGivenBack)
{
    BridgeBudget budget;
    budget.setLimit(100);
    int released = 0;
    budget.onReleased([&released] { ++released; });
    // Nothing held: any size goes.
    auto large = budget.tryTake(1, 150);
    ASSERT_TRUE(large);
    EXPECT_FALSE(budget.tryTake(2, 1));
    large->resize(60);
    EXPECT_EQ(released, 1);
    auto small = budget.tryTake(2, 40);
    ASSERT_TRUE(small);
    EXPECT_FALSE(budget.tryTake(2, 1));
    // What was admitted may grow past the limit.
    auto forced = budget.take(3, 10);
    EXPECT_EQ(budget.used(), 110u);
    EXPECT_EQ(budget.usedBy(2), 40u);
    BridgeBudget::Hold moved = std::move(*small);
    small.reset();
    EXPECT_EQ(budget.usedBy(2), 40u);
    moved = BridgeBudget::Hold();
    large.reset();
    EXPECT_EQ(budget.used(), 10u);
    EXPECT_EQ(released, 3);
}

}
}
