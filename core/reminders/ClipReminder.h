#pragma once

#include "core/base/Calendar.h"
#include "core/base/DateComponents.h"
#include "core/base/Instant.h"
#include "core/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The reminder set on one clip. Stored inside the clip's record as the JSON text of `encode`.
struct ClipReminder {
    enum class State { scheduled, due };

    static std::string toString(State state);
    // Exactly "scheduled" or "due"; anything else is nothing.
    static std::optional<State> stateFromString(std::string_view text);

    Instant fireAt = 0;
    // Year, month, day, hour and minute of the chosen time when it was set as a wall-clock time.
    std::optional<DateComponents> wallClock;
    State state = State::scheduled;
    std::int64_t shownCount = 0;
    std::optional<Instant> lastShownAt;
    std::optional<Instant> notifiedAt;
    Instant createdAt = 0;
    Instant updatedAt = 0;

    ClipReminder() = default;
    // A new scheduled reminder, never shown or notified, created and updated at `now`.
    ClipReminder(Instant fireAt, std::optional<DateComponents> wallClock, Instant now);

    // The reminder for a newly chosen time; with `wallClock` it keeps the time's wall-clock fields.
    static ClipReminder at(Instant date, bool wallClock, Instant now, const Calendar& calendar);

    // The JSON form: keys in a fixed order, absent optionals left out. Nothing when an instant
    // is not finite (it could not be read back).
    std::optional<Json::Ordered> toJson() const;
    std::optional<std::string> encode() const;
    // Strict reading: a missing required key, a wrong type, a non-finite or out-of-range number
    // or an unknown state rejects the whole reminder. Unknown keys are ignored.
    static std::optional<ClipReminder> fromJson(const Json::Value& json);
    static std::optional<ClipReminder> decode(std::string_view text);

    bool operator==(const ClipReminder&) const = default;
};

}
