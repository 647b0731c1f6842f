/*
 * Keeps one key handler between start and stop, and a simulated press calls it synchronously;
 * without a handler the press is dropped.
 */
#pragma once
#include "platform/input/GlobalKeyMonitor.h"

namespace morvel {

class FakeGlobalKeyMonitor final : public GlobalKeyMonitor {
public:
    void start(std::function<void(std::uint16_t)> pressed) override { pressed_ = std::move(pressed); }
    void stop() override { pressed_ = nullptr; }

    bool watching() const { return pressed_ != nullptr; }
    void press(std::uint16_t keyCode)
    {
        if (pressed_)
            pressed_(keyCode);
    }

private:
    std::function<void(std::uint16_t)> pressed_;
};

}
