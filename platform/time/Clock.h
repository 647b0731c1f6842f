#pragma once

namespace morvel {

// Wall-clock time as seconds since 2001-01-01 00:00:00 UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

}
