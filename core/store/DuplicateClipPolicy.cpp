/*
 * Decides what happens to a copied content by its position in the history, compares texts for that
 * purpose, and words the notice with the time since the earlier copy.
 */
#include "core/store/DuplicateClipPolicy.h"

#include <cmath>

#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

std::string plural(long long n, const char* unit)
{
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
}

}

DuplicateClipPolicy::Outcome DuplicateClipPolicy::outcome(std::optional<int> matchIndex)
{
    if (!matchIndex)
        return Outcome::newEntry();
    if (*matchIndex == 0)
        return Outcome::alreadyNewest();
    return Outcome::moveToTop(*matchIndex);
}

bool DuplicateClipPolicy::sameText(std::string_view a, std::string_view b)
{
    return UnicodeText::canonicallyEqual(a, b)
           || UnicodeText::canonicallyEqual(UnicodeText::trimmed(a), UnicodeText::trimmed(b));
}

std::string DuplicateClipPolicy::ago(Instant from, Instant to)
{
    const double t = to - from;
    // A negative time, as after the clock was set back, lands here too; NaN must, since converting
    // it to an integer below is undefined.
    if (std::isnan(t) || t < 60)
        return "a moment ago";
    struct Unit {
        double below;
        double size;
        const char* name;
    };
    static constexpr Unit units[] = {
        {3600, 60, "minute"},      {86400, 3600, "hour"},        {604800, 86400, "day"},
        {2592000, 604800, "week"}, {31536000, 2592000, "month"},
    };
    // The first limit above t picks the unit, and the division rounds down: 7200 seconds pass the
    // minute limit and give "2 hours ago", 364 days give "12 months ago".
    for (const auto& unit : units) {
        if (t < unit.below)
            return plural(static_cast<long long>(t / unit.size), unit.name);
    }
    return "over a year ago";
}

std::string DuplicateClipPolicy::message(Instant copiedAt, Instant now)
{
    return "Already copied " + ago(copiedAt, now);
}

}
