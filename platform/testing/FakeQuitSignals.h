/*
 * Passes a signal number to the stored handler as an ordinary function call; the process itself
 * receives no signal.
 */
#pragma once
#include "platform/session/QuitSignals.h"

#include <csignal>

namespace morvel {

class FakeQuitSignals final : public QuitSignals {
public:
    void onQuit(std::function<void(int)> quit) override { quit_ = std::move(quit); }
    // As if the session sent the signal.
    void raise(int signal = SIGTERM) const
    {
        if (quit_)
            quit_(signal);
    }

private:
    std::function<void(int)> quit_;
};

}
