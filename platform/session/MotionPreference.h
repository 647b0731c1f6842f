#pragma once
#include <functional>

namespace morvel {

// Whether the person asked the desktop for less motion (animations turned off). Read when needed;
// a change is told.
class MotionPreference {
public:
    virtual ~MotionPreference() = default;
    // False where the desktop says nothing.
    virtual bool reduced() const = 0;
    virtual void onChange(std::function<void()> handler) = 0;
};

}
