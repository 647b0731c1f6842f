/*
 * Compares versions by walking their dotted numbers in step, then by their suffixes. Both sides
 * are split at the first hyphen, and the first differing number settles the order. isNewer builds
 * on that result and looks at the build numbers only on a tie.
 */
#include "core/updates/AppVersion.h"

#include <charconv>
#include <compare>
#include <string_view>

namespace morvel {
namespace {

struct Split {
    std::string_view numbers;
    std::string_view suffix;  // after the first "-"; empty for a release
    bool hasSuffix = false;
};

Split split(std::string_view version)
{
    const auto dash = version.find('-');
    // The flag is kept apart from the text because "2.0-" has an empty suffix and still ranks
    // before "2.0".
    if (dash == std::string_view::npos)
        return {version, {}, false};
    return {version.substr(0, dash), version.substr(dash + 1), true};
}

// The next dot-separated number, 0 when there is none or it is not a number; moves past it.
unsigned long long nextNumber(std::string_view& rest)
{
    const auto dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    unsigned long long value = 0;
    // Reads leading digits, so "3b" gives 3; with no digits, or a number too large, value stays 0.
    std::from_chars(part.data(), part.data() + part.size(), value);
    return value;
}

int sign(std::strong_ordering order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

}

int AppVersion::compare(std::string_view a, std::string_view b)
{
    Split left = split(a);
    Split right = split(b);
    // Runs until both sides are used up. For "1.2" and "1.2.1" the third round compares 0 with 1,
    // so the first is older.
    while (!left.numbers.empty() || !right.numbers.empty()) {
        const auto x = nextNumber(left.numbers);
        const auto y = nextNumber(right.numbers);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (left.hasSuffix != right.hasSuffix)
        return left.hasSuffix ? -1 : 1;
    // Plain text order, so "beta10" comes before "beta2".
    return sign(left.suffix <=> right.suffix);
}

bool AppVersion::isNewer(std::string_view offeredVersion, long long offeredBuild, std::string_view runningVersion,
                         long long runningBuild)
{
    const int order = compare(offeredVersion, runningVersion);
    return order > 0 || (order == 0 && offeredBuild > runningBuild);
}

}
