/*
 * Builds clip reminders and converts them to and from JSON text. `encode` writes what `toJson`
 * builds, and `decode` parses text and hands it to `fromJson`. Both directions share
 * `kWallClockFields` and `stateNames`, so a key or state name changed there changes for reading
 * and writing together, and records stored earlier would no longer match it. Both also refuse an
 * instant that is not finite.
 */
#include "core/reminders/ClipReminder.h"

#include "core/base/NamedEnum.h"
#include "core/reminders/ReminderRules.h"

#include <cmath>
#include <limits>
#include <utility>

namespace morvel {

namespace {

// The wall-clock members a reminder writes, in this order.
constexpr std::pair<const char*, std::optional<int> DateComponents::*> kWallClockFields[] = {
    {"year", &DateComponents::year}, {"month", &DateComponents::month},   {"day", &DateComponents::day},
    {"hour", &DateComponents::hour}, {"minute", &DateComponents::minute},
};

// An absent instant passes, since leaving it out is valid; only a present NaN or infinity fails.
bool isFinite(const std::optional<Instant>& instant) { return !instant || std::isfinite(*instant); }

}

namespace {

constexpr EnumNames<ClipReminder::State, 2> stateNames{{
    {ClipReminder::State::scheduled, "scheduled"},
    {ClipReminder::State::due, "due"},
}};

}

std::string ClipReminder::toString(State state) { return std::string(nameOf(stateNames, state)); }

std::optional<ClipReminder::State> ClipReminder::stateFromString(std::string_view text)
{
    return caseNamed(stateNames, text);
}

ClipReminder::ClipReminder(Instant fireAt_, std::optional<DateComponents> wallClock_, Instant now)
    : fireAt(fireAt_)
    , wallClock(std::move(wallClock_))
    , createdAt(now)
    , updatedAt(now)
{
}

ClipReminder ClipReminder::at(Instant date, bool wallClock, Instant now, const Calendar& calendar)
{
    // Stays absent for a time counted from now, which makes `ReminderRules::fireDate` use `fireAt`
    // as it is. If the calendar cannot break `date` down, the components are present but empty,
    // and `fireDate` falls back to `fireAt` as well.
    std::optional<DateComponents> components;
    if (wallClock) {
        components = ReminderRules::wallClockComponents(date, calendar);
    }
    return ClipReminder(date, components, now);
}

std::optional<Json::Ordered> ClipReminder::toJson() const
{
    // Checked before anything is built, because JSON has no number for NaN or infinity.
    if (!std::isfinite(fireAt) || !std::isfinite(createdAt) || !std::isfinite(updatedAt) || !isFinite(lastShownAt)
        || !isFinite(notifiedAt)) {
        return std::nullopt;
    }
    Json::Ordered json = Json::Ordered::object();
    json["fireAt"] = fireAt;
    if (wallClock) {
        Json::Ordered fields = Json::Ordered::object();
        for (const auto& [key, member] : kWallClockFields) {
            // Only members that have a value are written. With none set, "wallClock" is still
            // written as an empty object, which keeps the reminder distinct from one without a
            // wall-clock time.
            if (const auto& value = (*wallClock).*member) {
                fields[key] = *value;
            }
        }
        json["wallClock"] = fields;
    }
    json["state"] = toString(state);
    json["shownCount"] = shownCount;
    if (lastShownAt) {
        json["lastShownAt"] = *lastShownAt;
    }
    if (notifiedAt) {
        json["notifiedAt"] = *notifiedAt;
    }
    json["createdAt"] = createdAt;
    json["updatedAt"] = updatedAt;
    return json;
}

std::optional<std::string> ClipReminder::encode() const
{
    const auto json = toJson();
    return json ? Json::write(*json) : std::nullopt;
}

std::optional<ClipReminder> ClipReminder::fromJson(const Json::Value& json)
{
    // Failed reads are not checked one by one: the values below count only once `ok` has been
    // tested further down.
    JsonFields fields(json);
    ClipReminder reminder;
    reminder.fireAt = fields.requiredDouble("fireAt");
    if (const auto* wallClockJson = fields.optionalObject("wallClock")) {
        JsonFields wallClockFields(*wallClockJson);
        DateComponents components;
        for (const auto& [key, member] : kWallClockFields) {
            // The limits are those of int, so the narrowing cast below cannot change the value.
            const auto value =
                wallClockFields.optionalInt(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (value) {
                components.*member = static_cast<int>(*value);
            }
        }
        // The nested object has its own reader, so its failure must be passed on or a bad hour
        // would go unnoticed.
        if (!wallClockFields.ok()) {
            fields.fail();
        }
        reminder.wallClock = components;
    }
    // Kept as an optional because an unknown name is a readable string that `fields` does not
    // report.
    const auto state = stateFromString(fields.requiredString("state"));
    reminder.shownCount = fields.requiredInt("shownCount");
    reminder.lastShownAt = fields.optionalDouble("lastShownAt");
    reminder.notifiedAt = fields.optionalDouble("notifiedAt");
    reminder.createdAt = fields.requiredDouble("createdAt");
    reminder.updatedAt = fields.requiredDouble("updatedAt");
    if (!fields.ok() || !state) {
        return std::nullopt;
    }
    reminder.state = *state;
    // A number too large for a double reads as infinity; such an instant could never be written back.
    if (!std::isfinite(reminder.fireAt) || !std::isfinite(reminder.createdAt) || !std::isfinite(reminder.updatedAt)
        || !isFinite(reminder.lastShownAt) || !isFinite(reminder.notifiedAt)) {
        return std::nullopt;
    }
    return reminder;
}

std::optional<ClipReminder> ClipReminder::decode(std::string_view text)
{
    const auto json = Json::parse(text);
    return json ? fromJson(*json) : std::nullopt;
}

}
