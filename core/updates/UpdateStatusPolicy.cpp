/*
 * Decides when an automatic update probe is due, which status a finished check leaves behind, and
 * how release and last-check times read. The functions keep no state: the caller passes in the
 * current time, the status and the locale, and gets a value back.
 */
#include "core/updates/UpdateStatusPolicy.h"

#include <cmath>

#include "core/base/DateFormat.h"

namespace morvel {

bool UpdateStatusPolicy::shouldAutoProbe(std::optional<Instant> lastProbeAt, Instant now, double interval)
{
    if (!lastProbeAt)
        return true;
    const double elapsed = now - *lastProbeAt;
    // With an interval of 1800, a probe 1799 seconds old waits and one exactly 1800 old is
    // repeated.
    return elapsed >= interval || elapsed < 0;  // also when the clock went back
}

UpdateStatus UpdateStatusPolicy::afterCycle(const UpdateStatus& current, std::optional<UpdateFailure> failure)
{
    // A result that arrived during the cycle, such as an available version, stays, even if a
    // failure is passed too.
    if (current.kind != UpdateStatus::Case::checking)
        return current;
    return failure ? UpdateStatus::failed(*failure) : UpdateStatus::upToDate();
}

std::optional<Instant> UpdateStatusPolicy::releaseDate(const std::optional<std::string>& stamp)
{
    if (!stamp || stamp->empty())
        return std::nullopt;
    return DateFormat::parseFixedDay(*stamp, Calendar::utc());
}

std::string UpdateStatusPolicy::formattedReleaseDate(Instant date, const std::string& locale)
{
    return DateFormat::styled(date, DateFormat::Style::longStyle, DateFormat::Style::none, Calendar::utc(), locale);
}

std::string UpdateStatusPolicy::lastCheckedText(std::optional<Instant> last, Instant now, const Calendar& calendar,
                                                const std::string& locale)
{
    if (!last)
        return "Never";
    // The absolute difference also takes in a check time slightly ahead of now: 59 seconds either
    // way is "Just now", 60 goes to the relative phrase.
    if (std::fabs(now - *last) < 60)
        return "Just now";
    return DateFormat::relative(*last, now, calendar, locale);
}

}
