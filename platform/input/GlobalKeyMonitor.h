#pragma once
#include <cstdint>
#include <functional>

namespace morvel {

// Watches key presses made in any program, without taking them away from it.
class GlobalKeyMonitor {
public:
    virtual ~GlobalKeyMonitor() = default;
    // `pressed` gets the stored key code (53 is Escape) of each key it knows, on the main thread.
    virtual void start(std::function<void(std::uint16_t keyCode)> pressed) = 0;
    virtual void stop() = 0;
};

}
