#include "core/popup/HoverReadPolicy.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using State = HoverReadPolicy::State;

const Uuid a = *Uuid::parse("00000000-0000-4000-8000-00000000000A");
const Uuid b = *Uuid::parse("00000000-0000-4000-8000-00000000000B");
// Thresholds are measured from time 0: there the differences are exact, as they are not at a large base.
constexpr Instant t0 = 0.0;

// A policy with card `a` opened by a rest at (10, 10) that began at t0.
HoverReadPolicy openOnA()
{
    HoverReadPolicy p;
    p.poll(a, 10, 10, true, t0);
    p.poll(a, 10, 10, true, t0 + 0.8);
    return p;
}

TEST(HoverReadPolicyTest, NewPolicyIsIdle)
{
    HoverReadPolicy p;
    EXPECT_EQ(p.state(), State::idle());
    EXPECT_EQ(p.openID(), std::nullopt);
}

TEST(HoverReadPolicyTest, RestOpensAfterThePause)
{
    HoverReadPolicy p;
    EXPECT_EQ(p.poll(a, 10, 10, true, t0), State::resting(a));
    EXPECT_EQ(p.poll(a, 10, 10, true, t0), State::resting(a));
    EXPECT_EQ(p.poll(a, 12, 10, true, t0 + 0.798), State::resting(a));
    EXPECT_EQ(p.poll(a, 10, 13, true, t0 + 0.799), State::open(a));
    EXPECT_EQ(p.openID(), a);
}

TEST(HoverReadPolicyTest, Stillness)
{
    struct Case {
        const char* name;
        double x, y;
        State expected;
    } cases[] = {
        {"4.0 points is still", 14, 10, State::open(a)},
        {"diagonal within 4", 12.8, 12.8, State::open(a)},
        {"4.01 points restarts", 14.01, 10, State::resting(a)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoverReadPolicy p;
        p.poll(a, 10, 10, true, t0);
        EXPECT_EQ(p.poll(a, c.x, c.y, true, t0 + 1), c.expected);
    }

    // The restart took the new point and time: 0.5 s later it is still resting.
    HoverReadPolicy p;
    p.poll(a, 10, 10, true, t0);
    p.poll(a, 14.01, 10, true, t0 + 1);
    EXPECT_EQ(p.poll(a, 14.01, 10, true, t0 + 1.5), State::resting(a));
    EXPECT_EQ(p.poll(a, 14.01, 10, true, t0 + 1.8), State::open(a));

    // Drift adds up from where the rest began: 3 then 3 more points restarts on the second move.
    HoverReadPolicy drift;
    drift.poll(a, 0, 0, true, t0);
    drift.poll(a, 3, 0, true, t0 + 0.5);
    drift.poll(a, 6, 0, true, t0 + 0.7);
    EXPECT_EQ(drift.poll(a, 6, 0, true, t0 + 0.9), State::resting(a));  // only 0.2 s since the restart
}

TEST(HoverReadPolicyTest, LeaveGrace)
{
    HoverReadPolicy p = openOnA();
    EXPECT_EQ(p.poll(std::nullopt, 0, 0, true, t0 + 1), State::open(a));
    EXPECT_EQ(p.poll(std::nullopt, 0, 0, true, t0 + 1.29), State::open(a));
    EXPECT_EQ(p.poll(std::nullopt, 0, 0, true, t0 + 1.31), State::idle());

    // Coming back within the grace keeps it open; the next departure gets a full grace.
    HoverReadPolicy q = openOnA();
    q.poll(std::nullopt, 0, 0, true, t0 + 5);
    EXPECT_EQ(q.poll(a, 50, 50, false, t0 + 5.2), State::open(a));  // the open card ignores canGrow
    EXPECT_EQ(q.poll(std::nullopt, 0, 0, true, t0 + 5.4), State::open(a));
    EXPECT_EQ(q.poll(std::nullopt, 0, 0, true, t0 + 5.6), State::open(a));
    EXPECT_EQ(q.poll(std::nullopt, 0, 0, true, t0 + 5.7), State::idle());
}

// A card opened from its menu is open while the pointer is still on the menu, not on the card.
TEST(HoverReadPolicyTest, ACardOpenedOnRequestWaitsForThePointer)
{
    HoverReadPolicy p;
    p.open(a);
    EXPECT_EQ(p.poll(std::nullopt, 0, 0, true, t0), State::open(a));
    EXPECT_EQ(p.poll(std::nullopt, 0, 0, true, t0 + 5), State::open(a));
    // Once the pointer was on it, leaving closes it after the grace.
    EXPECT_EQ(p.poll(a, 10, 10, true, t0 + 6), State::open(a));
    p.poll(std::nullopt, 0, 0, true, t0 + 7);
    EXPECT_EQ(p.poll(std::nullopt, 0, 0, true, t0 + 7.3), State::idle());

    HoverReadPolicy q;
    q.open(a);
    EXPECT_EQ(q.poll(b, 10, 10, true, t0 + 1), State::resting(b)) << "another card is hovered";
}

TEST(HoverReadPolicyTest, OtherCardsAndCardsThatCannotGrow)
{
    HoverReadPolicy p = openOnA();
    EXPECT_EQ(p.poll(b, 10, 10, true, t0 + 2), State::resting(b));  // no grace for the first card
    EXPECT_EQ(p.poll(b, 10, 10, true, t0 + 2.8), State::open(b));

    HoverReadPolicy q = openOnA();
    EXPECT_EQ(q.poll(b, 10, 10, false, t0 + 2), State::idle());
    EXPECT_EQ(q.poll(b, 10, 10, false, t0 + 5), State::idle());

    HoverReadPolicy r;
    r.poll(a, 10, 10, true, t0);
    EXPECT_EQ(r.poll(std::nullopt, 10, 10, true, t0 + 0.5), State::idle());
    EXPECT_EQ(r.poll(a, 10, 10, true, t0 + 0.9), State::resting(a));  // the rest starts over
}

TEST(HoverReadPolicyTest, ClockSetBack)
{
    HoverReadPolicy p;
    p.poll(a, 10, 10, true, t0);
    EXPECT_EQ(p.poll(a, 10, 10, true, t0 - 100), State::resting(a));
    EXPECT_EQ(p.poll(a, 10, 10, true, t0 - 99.5), State::resting(a));
    EXPECT_EQ(p.poll(a, 10, 10, true, t0 - 99.2), State::open(a));

    HoverReadPolicy q = openOnA();
    q.poll(std::nullopt, 0, 0, true, t0 + 5);
    EXPECT_EQ(q.poll(std::nullopt, 0, 0, true, t0 + 4), State::idle());
}

TEST(HoverReadPolicyTest, CommandsAndEquality)
{
    HoverReadPolicy p;
    p.open(b);
    EXPECT_EQ(p.openID(), b);
    p.close();
    EXPECT_EQ(p.state(), State::idle());

    HoverReadPolicy early, late;
    early.poll(a, 1, 1, true, t0);
    late.poll(a, 50, 50, true, t0 + 0.5);
    EXPECT_EQ(early, late);
    late.poll(b, 50, 50, true, t0 + 0.6);
    EXPECT_NE(early, late);
}

}
}
