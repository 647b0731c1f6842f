#pragma once
#include <string_view>

namespace morvel {

// Orders release versions such as "1.2", "1.10.3" and "2.0-beta2". Dot-separated numbers compare
// as numbers, a missing number counts as 0 ("1.2" equals "1.2.0"), and a version with a suffix after
// "-" comes before the same version without one ("2.0-beta" before "2.0"); suffixes compare as text.
struct AppVersion {
    // Negative, zero or positive as `a` is older than, the same as or newer than `b`.
    static int compare(std::string_view a, std::string_view b);
    // Whether the offered (version, build) is newer than the running one: the version decides, and the
    // build number only between equal versions.
    static bool isNewer(std::string_view offeredVersion, long long offeredBuild, std::string_view runningVersion,
                        long long runningBuild);
};

}
