/*
 * Reads the system clock and moves it from the Unix epoch to the one that Clock counts from.
 */
#include "platform/time/SystemClock.h"

#include <chrono>

namespace morvel {

namespace {
// The 11323 days from 1970 to 2001, in seconds.
constexpr double kUnixToReferenceDate = 978307200.0;
}

double SystemClock::now() const
{
    const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceUnix).count() - kUnixToReferenceDate;
}

}
