/*
 * Converts quick time kinds to their raw strings and back; the enum value is the index into
 * `kRawValues`, so both must keep the same order.
 */
#include "core/reminders/QuickTime.h"

namespace morvel {

namespace {

constexpr std::string_view kRawValues[] = {"tenMinutes", "inOneHour", "thisEvening", "tomorrowMorning", "nextWeek"};

}

std::string QuickTimes::toString(QuickTime kind) { return std::string(kRawValues[static_cast<int>(kind)]); }

std::optional<QuickTime> QuickTimes::fromString(std::string_view text)
{
    for (const QuickTime kind : all) {
        if (kRawValues[static_cast<int>(kind)] == text) {
            return kind;
        }
    }
    return std::nullopt;
}

}
