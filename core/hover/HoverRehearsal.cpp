/*
 * Advances the rehearsal by one tick from the pointer's position and the caller's time. At most
 * one of the two timestamps is set after a tick: entering clears the exit time, leaving clears the
 * entry time.
 */
#include "core/hover/HoverRehearsal.h"

namespace morvel {

const HoverRehearsal::State& HoverRehearsal::poll(bool inZone, Instant now, double delay)
{
    if (inZone) {
        passedAt_.reset();
        if (!enteredAt_)
            enteredAt_ = now;
        double elapsed = now - *enteredAt_;
        if (elapsed < 0) {  // the clock went back
            enteredAt_ = now;
            elapsed = 0;
        }
        // With a delay of 0.35, 0.07 s gives progress 0.2. A zero delay opens at once and is never
        // a divisor.
        state_ = delay > 0 && elapsed < delay - 0.001 ? State::countingDown(elapsed / delay) : State::wouldOpen();
        return state_;
    }

    enteredAt_.reset();
    switch (state_.kind) {
    case State::Case::countingDown:
        state_ = State::passedThrough();
        passedAt_ = now;
        break;
    case State::Case::wouldOpen:
        state_ = State::idle();
        break;
    case State::Case::idle:
        break;
    case State::Case::passedThrough: {
        const double held = now - passedAt_.value_or(now);
        if (held >= passThroughHold || held < 0) {
            state_ = State::idle();
            passedAt_.reset();
        }
        break;
    }
    }
    return state_;
}

}
