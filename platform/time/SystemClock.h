/*
 * The Clock that follows the system's time, and so jumps when that is set.
 */
#pragma once
#include "platform/time/Clock.h"

namespace morvel {

class SystemClock final : public Clock {
public:
    double now() const override;
};

}
