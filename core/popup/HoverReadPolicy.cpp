/*
 * Runs a small state machine, idle to resting to open and back, driven by regular polls. Hovering
 * starts a rest that opens the card, and leaving starts a grace that closes it. A card opened by
 * request skips the rest and waits for the pointer to arrive before the grace can apply.
 */
#include "core/popup/HoverReadPolicy.h"

#include <cmath>

namespace morvel {

std::optional<Uuid> HoverReadPolicy::openID() const
{
    if (state_.kind == State::Case::open)
        return state_.card;
    return std::nullopt;
}

const HoverReadPolicy::State& HoverReadPolicy::poll(const std::optional<Uuid>& hovered, double x, double y,
                                                    bool canGrow, Instant now)
{
    if (hovered) {
        leftAt_.reset();
        awaitsPointer_ = false;
        if (state_.kind == State::Case::open) {
            if (state_.card == hovered)
                return state_;
            // Falls through on purpose: the newly hovered card starts its own rest in this same
            // poll.
            clear();
        }
        if (!canGrow) {
            clear();
            return state_;
        }
        // Drift is measured from where the rest began, not from the last poll, so creeping 3
        // points and then 2 more the same way restarts it.
        const bool moved = !restPoint_ || std::hypot(x - restPoint_->x, y - restPoint_->y) > stillness;
        if (state_ == State::resting(*hovered) && !moved && restStart_) {
            const double elapsed = now - *restStart_;
            if (elapsed < 0)
                restStart_ = now;  // the clock went back
            else if (elapsed >= pause - 0.001)
                state_ = State::open(*hovered);
            return state_;
        }
        state_ = State::resting(*hovered);
        restStart_ = now;
        restPoint_ = Point{x, y};
        return state_;
    }

    restStart_.reset();
    restPoint_.reset();
    if (state_.kind == State::Case::open) {
        if (awaitsPointer_)
            return state_;
        if (!leftAt_)
            leftAt_ = now;
        const double elapsed = now - *leftAt_;
        // Closes from 0.299 seconds on. A clock set back closes at once, since the time away can
        // no longer be told.
        if (elapsed >= leaveGrace - 0.001 || elapsed < 0)
            clear();
        return state_;
    }
    state_ = State::idle();
    return state_;
}

void HoverReadPolicy::open(const Uuid& id)
{
    state_ = State::open(id);
    leftAt_.reset();
    awaitsPointer_ = true;
}

void HoverReadPolicy::close() { clear(); }

void HoverReadPolicy::clear()
{
    state_ = State::idle();
    restStart_.reset();
    restPoint_.reset();
    leftAt_.reset();
    awaitsPointer_ = false;
}

}
