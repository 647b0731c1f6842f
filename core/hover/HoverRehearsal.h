#pragma once
#include <optional>

#include "core/base/Instant.h"

namespace morvel {

// The onboarding practice of opening the popup by resting at the top edge: counts down while the
// pointer is in the zone, and holds "passed through" for a while when it leaves too early.
class HoverRehearsal {
public:
    static constexpr double passThroughHold = 2.0;

    struct State {
        enum class Case { countingDown, idle, wouldOpen, passedThrough };
        Case kind = Case::idle;
        double progress = 0;  // countingDown only: elapsed / delay

        static State countingDown(double progress) { return {Case::countingDown, progress}; }
        static State idle() { return {}; }
        static State wouldOpen() { return {Case::wouldOpen, 0}; }
        static State passedThrough() { return {Case::passedThrough, 0}; }
        bool operator==(const State&) const = default;
    };

    const State& state() const { return state_; }
    // One tick; `delay` is the rest time in seconds.
    const State& poll(bool inZone, Instant now, double delay);

    bool operator==(const HoverRehearsal&) const = default;

private:
    State state_;
    std::optional<Instant> enteredAt_;
    std::optional<Instant> passedAt_;
};

}
