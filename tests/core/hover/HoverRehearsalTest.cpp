/*
 * Checks the small state machine that rehearses opening on hover, driven by polls that pass
 * whether the pointer is inside, the time and the delay. Staying inside leads from a countdown to
 * would-open; leaving early gives a passed-through state that is held for two seconds. Each object
 * remembers earlier polls, so the order of the calls matters.
 */
#include "core/hover/HoverRehearsal.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using State = HoverRehearsal::State;
// Thresholds are measured from time 0: there the differences are exact, as they are not at a large base.
constexpr Instant t0 = 0.0;

TEST(HoverRehearsalTest, CountsDownToWouldOpen)
{
    HoverRehearsal r;
    EXPECT_EQ(r.poll(true, t0, 1.0), State::countingDown(0));
    EXPECT_EQ(r.poll(true, t0 + 0.5, 1.0), State::countingDown(0.5));
    EXPECT_EQ(r.poll(true, t0 + 0.998, 1.0).kind, State::Case::countingDown);
    EXPECT_NEAR(r.state().progress, 0.998, 1e-9);
    // The delay counts as reached 0.001 seconds early, so 0.999 opens while 0.998 is still
    // counting.
    EXPECT_EQ(r.poll(true, t0 + 0.999, 1.0), State::wouldOpen());
    EXPECT_EQ(r.poll(true, t0 + 5, 1.0), State::wouldOpen());
    EXPECT_EQ(r.poll(false, t0 + 6, 1.0), State::idle());  // no pass-through after opening
}

TEST(HoverRehearsalTest, TinyDelaysOpenAtOnce)
{
    // With that slack, delays up to 0.001 are over at the first poll, and so is a negative one.
    for (double delay : {0.0, 0.001, -1.0}) {
        SCOPED_TRACE(delay);
        HoverRehearsal r;
        EXPECT_EQ(r.poll(true, t0, delay), State::wouldOpen());
    }
    HoverRehearsal r;
    EXPECT_EQ(r.poll(true, t0, 0.35), State::countingDown(0));
    EXPECT_EQ(r.poll(true, t0 + 0.349, 0.35), State::wouldOpen());
}

TEST(HoverRehearsalTest, PassingThroughIsHeld)
{
    HoverRehearsal r;
    // Entering at -0.2 puts the moment of leaving at exactly 0, from where the two seconds are
    // measured.
    r.poll(true, t0 - 0.2, 1.0);
    EXPECT_EQ(r.poll(false, t0, 1.0), State::passedThrough());
    EXPECT_EQ(r.poll(false, t0 + 1.999, 1.0), State::passedThrough());  // 2.0 s exactly, no slack
    EXPECT_EQ(r.poll(false, t0 + 2.0, 1.0), State::idle());
    EXPECT_EQ(r.poll(false, t0 + 9, 1.0), State::idle());

    HoverRehearsal back;
    back.poll(true, t0, 1.0);
    back.poll(false, t0 + 0.2, 1.0);
    EXPECT_EQ(back.poll(true, t0 + 1, 1.0), State::countingDown(0));  // fresh countdown
    EXPECT_EQ(back.poll(true, t0 + 1.25, 1.0), State::countingDown(0.25));
}

TEST(HoverRehearsalTest, ClockSetBack)
{
    HoverRehearsal r;
    r.poll(true, t0, 1.0);
    r.poll(true, t0 + 0.5, 1.0);
    // A time before the start restarts the countdown from the new time instead of giving negative
    // progress.
    EXPECT_EQ(r.poll(true, t0 - 10, 1.0), State::countingDown(0));
    EXPECT_EQ(r.poll(true, t0 - 9.5, 1.0), State::countingDown(0.5));

    HoverRehearsal passed;
    passed.poll(true, t0, 1.0);
    passed.poll(false, t0 + 0.5, 1.0);
    EXPECT_EQ(passed.poll(false, t0, 1.0), State::idle());
}

}
}
