/*
 * Declares the clock that QtScheduler reads to time its waits.
 */
#pragma once
#include "platform/Clock.h"

namespace morvel {

class SystemClock final : public Clock {
public:
    double now() const override;
};

}
