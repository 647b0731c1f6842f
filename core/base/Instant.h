#pragma once

namespace morvel {

// A point in time: seconds since 2001-01-01 00:00:00 UTC, fractions kept. The difference of two
// instants is a duration in seconds. Stored as a plain number in JSON and SQLite.
using Instant = double;

// Seconds from the Unix epoch (1970-01-01 UTC) to the Instant epoch.
inline constexpr double kUnixEpochToInstantEpoch = 978307200.0;

constexpr Instant instantFromUnixSeconds(double unixSeconds) { return unixSeconds - kUnixEpochToInstantEpoch; }

constexpr double unixSecondsFromInstant(Instant instant) { return instant + kUnixEpochToInstantEpoch; }

}
