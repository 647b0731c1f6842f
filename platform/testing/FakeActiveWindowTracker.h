#pragma once
#include "platform/windows/ActiveWindowTracker.h"

#include <vector>

namespace morvel {

// The active window is whatever the test says; activate() records the request and, unless
// `activationIgnored`, makes the window active at once.
class FakeActiveWindowTracker final : public ActiveWindowTracker {
public:
    std::optional<WindowInfo> activeWindow() override { return active; }
    std::optional<WindowInfo> previousForeignWindow() override { return previousForeign; }
    void activate(const WindowInfo& window) override
    {
        activations.push_back(window);
        if (!activationIgnored)
            active = window;
    }

    std::optional<WindowInfo> active;
    std::optional<WindowInfo> previousForeign;
    std::vector<WindowInfo> activations;
    bool activationIgnored = false;
};

}
