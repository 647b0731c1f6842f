#pragma once
#include <optional>
#include <string>

#include "core/base/Calendar.h"
#include "core/base/Instant.h"
#include "core/updates/UpdateStatus.h"

namespace morvel {

// Timing and wording rules of the update status. `locale` is an ICU locale id; every function
// builds what it formats with per call, so all are safe from any thread.
struct UpdateStatusPolicy {
    static constexpr double autoProbeInterval = 1800;  // 30 minutes

    static bool shouldAutoProbe(std::optional<Instant> lastProbeAt, Instant now, double interval);
    static UpdateStatus afterCycle(const UpdateStatus& current, std::optional<UpdateFailure> failure);
    // "yyyy-MM-dd", strict: the start of that day in UTC.
    static std::optional<Instant> releaseDate(const std::optional<std::string>& stamp);
    // The long date style without a time, in UTC so the day never shifts.
    static std::string formattedReleaseDate(Instant date, const std::string& locale);
    // "Never", "Just now", or a relative phrase in the caller's calendar ("yesterday", "3 hours ago").
    static std::string lastCheckedText(std::optional<Instant> last, Instant now, const Calendar& calendar,
                                       const std::string& locale);
};

}
