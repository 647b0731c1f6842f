/*
 * Checks the plans that turn one list of keys into another by removing, inserting and moving rows.
 * applied() replays a plan on the old list and the tests compare the outcome with the new one.
 * They also hold plan() to few steps, and to returning no plan, a reset, when a list is reshuffled
 * too much.
 */
#include "app/popup/KeyedListDiff.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace morvel {
namespace {

// Applies a plan as a list model would, step by step.
std::vector<int> applied(std::vector<int> rows, const std::vector<int>& target,
                         const std::vector<KeyedListDiff::Step>& steps)
{
    // Each step's positions refer to the rows as the steps before it left them, so the order of
    // the steps matters.
    for (const auto& step : steps) {
        switch (step.kind) {
        case KeyedListDiff::Step::Kind::remove:
            rows.erase(rows.begin() + static_cast<long>(step.first),
                       rows.begin() + static_cast<long>(step.first + step.count));
            break;
        case KeyedListDiff::Step::Kind::insert:
            // A step carries no keys: they are read from the target at the same index at which
            // they go in.
            rows.insert(rows.begin() + static_cast<long>(step.first), target.begin() + static_cast<long>(step.first),
                        target.begin() + static_cast<long>(step.first + step.count));
            break;
        case KeyedListDiff::Step::Kind::move: {
            const int key = rows[step.first];
            rows.erase(rows.begin() + static_cast<long>(step.first));
            // The destination counts the rows after the moved one is taken out. Moving 1 to the
            // end of {1, 2, 3, 4} goes from 0 to 3, the end of the three rows that remain.
            rows.insert(rows.begin() + static_cast<long>(step.to), key);
            break;
        }
        }
    }
    return rows;
}

TEST(KeyedListDiffTest, CommonChangesTakeFewSteps)
{
    struct Case {
        const char* name;
        std::vector<int> from, to;
        // Neighbouring rows share a step. Narrowing {1, 2, 3, 4, 5, 6} to {2, 5} removes 1, then 3
        // and 4 together, then 6, which makes three.
        std::size_t steps;
    } cases[] = {
        {"a capture at the front", {1, 2, 3}, {0, 1, 2, 3}, 1},
        {"one clip deleted", {1, 2, 3, 4}, {1, 3, 4}, 1},
        {"a clip moved to the front", {1, 2, 3, 4}, {3, 1, 2, 4}, 1},
        {"a clip moved to the end", {1, 2, 3, 4}, {2, 3, 4, 1}, 1},
        {"a search narrowing", {1, 2, 3, 4, 5, 6}, {2, 5}, 3},
        {"unchanged", {1, 2, 3}, {1, 2, 3}, 0},
        {"from nothing", {}, {1, 2}, 1},
        {"two captures and a moved clip between kept rows", {1, 2, 3, 4, 5, 6}, {1, 7, 8, 4, 2, 3, 5, 6}, 2},
        {"to nothing", {1, 2}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto steps = KeyedListDiff::plan(c.from, c.to);
        ASSERT_TRUE(steps);
        EXPECT_EQ(steps->size(), c.steps);
        EXPECT_EQ(applied(c.from, c.to, *steps), c.to);
    }
}

// Random edits of random lists: the plan always arrives at the new list, or is a reset when it
// would take too many moves.
TEST(KeyedListDiffTest, EveryPlanArrivesAtTheNewList)
{
    // A fixed seed gives the same numbers on every run, so a failing round can be repeated.
    std::mt19937 random(11);
    int resets = 0;
    for (int round = 0; round < 2000; ++round) {
        // Sizes run from 0 to 39, so empty lists are tried too.
        std::vector<int> from(random() % 40);
        std::iota(from.begin(), from.end(), 0);
        std::shuffle(from.begin(), from.end(), random);
        std::vector<int> to;
        for (int key : from)
            if (random() % 4)
                to.push_back(key);
        // The old keys end at 38 at most, so new ones from 100 up never repeat a key.
        for (int extra = 0, n = static_cast<int>(random() % 5); extra < n; ++extra)
            to.insert(to.begin() + static_cast<long>(random() % (to.size() + 1)), 100 + extra);
        // A list of fewer than two rows has nothing to swap, and an empty one would make the
        // remainder divide by zero.
        for (int swaps = static_cast<int>(random() % 4); swaps > 0 && to.size() > 1; --swaps)
            std::swap(to[random() % to.size()], to[random() % to.size()]);
        const auto steps = KeyedListDiff::plan(from, to);
        if (!steps) {
            ++resets;
            continue;
        }
        ASSERT_EQ(applied(from, to, *steps), to) << "round " << round;
    }
    // Fewer than 20 of 2000 rounds may give up, or the check above would pass by testing little.
    EXPECT_LT(resets, 20);
}

// A search that thins out a long list: its head is planned row by row, the rest goes and comes in
// one step each, so the plan stays short whatever the length.
TEST(KeyedListDiffTest, LongListsArePlannedAtTheirHead)
{
    std::mt19937 random(5);
    std::vector<int> from(5000);
    std::iota(from.begin(), from.end(), 0);
    std::vector<int> to;
    for (int key : from)
        if (random() % 3 == 0 || key < 10)
            to.push_back(key);
    // Both directions are tried: the search narrowing the list and the full list coming back.
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{to, from}}) {
        const auto steps = KeyedListDiff::plan(a, b);
        ASSERT_TRUE(steps);
        // The two extra steps are the one removal and the one insertion that deal with everything
        // past the head.
        EXPECT_LE(steps->size(), KeyedListDiff::maxSteps + 2);
        EXPECT_EQ(applied(a, b, *steps), b);
    }
}

TEST(KeyedListDiffTest, AWholeReshuffleIsAReset)
{
    std::vector<int> from(500);
    std::iota(from.begin(), from.end(), 0);
    std::vector<int> to(from.rbegin(), from.rend());
    // In a reversed list no two keys keep their order, so all but one of the 500 would have to
    // move.
    EXPECT_FALSE(KeyedListDiff::plan(from, to));
}

}
}
