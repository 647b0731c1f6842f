#pragma once
#include <optional>

#include "core/base/Instant.h"
#include "core/base/Uuid.h"
#include "core/base/Geometry.h"

namespace morvel {

// When a strip card grows to show more of its clip: after the pointer rests on it, nearly still,
// for a moment; it shrinks a short grace after the pointer leaves. One owner polls it.
class HoverReadPolicy {
public:
    static constexpr double pause = 0.8;       // rest before a card opens
    static constexpr double stillness = 4.0;   // points the pointer may drift from where the rest began
    static constexpr double leaveGrace = 0.3;  // an open card stays open this long after the pointer left

    struct State {
        enum class Case { resting, open, idle };
        Case kind = Case::idle;
        std::optional<Uuid> card;  // resting and open only

        static State resting(const Uuid& id) { return {Case::resting, id}; }
        static State open(const Uuid& id) { return {Case::open, id}; }
        static State idle() { return {}; }
        bool operator==(const State&) const = default;
    };

    const State& state() const { return state_; }
    std::optional<Uuid> openID() const;

    // One tick: the card under the pointer (if any), the pointer, whether that card can grow.
    const State& poll(const std::optional<Uuid>& hovered, double x, double y, bool canGrow, Instant now);
    // Opens a card at once (a menu's "Preview"): it stays open until the pointer has been on it
    // and left, another card is hovered, or close().
    void open(const Uuid& id);
    void close();

    // Only the state counts: rest and leave times do not.
    bool operator==(const HoverReadPolicy& other) const { return state_ == other.state_; }

private:
    void clear();

    State state_;
    std::optional<Instant> restStart_;
    std::optional<Point> restPoint_;
    std::optional<Instant> leftAt_;
    bool awaitsPointer_ = false;  // opened on request, the pointer not on it yet
};

}
