/*
 * Holds a state and one event handler that do not affect each other: setting the state tells
 * nobody, and raising an event leaves the state unchanged.
 */
#pragma once
#include "platform/session/Presence.h"

namespace morvel {

class FakePresence final : public Presence {
public:
    State state() const override { return state_; }
    void onEvent(std::function<void(Event)> handler) override { handler_ = std::move(handler); }

    void set(State state) { state_ = state; }
    // As if the system told of the event.
    void raise(Event event) const
    {
        if (handler_)
            handler_(event);
    }

private:
    State state_;
    std::function<void(Event)> handler_;
};

}
