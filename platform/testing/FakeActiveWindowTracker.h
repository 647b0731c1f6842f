#pragma once
#include "platform/ActiveWindowTracker.h"

namespace morvel {

class FakeActiveWindowTracker final : public ActiveWindowTracker {
public:
    std::optional<WindowInfo> activeWindow() override { return active; }
    std::optional<WindowInfo> previousForeignWindow() override { return previousForeign; }

    std::optional<WindowInfo> active;
    std::optional<WindowInfo> previousForeign;
};

}
