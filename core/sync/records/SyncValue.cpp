/*
 * Builds, reads and compares values held in one variant. The factories pick the alternative by
 * index, and valueCase casts that index to Case, so the order of the Payload alternatives must
 * match the order of the enumeration. Each read answers for its own case and gives nullopt or null
 * otherwise.
 */
#include "core/sync/records/SyncValue.h"

#include "core/sync/records/SyncText.h"

namespace morvel {

SyncValue SyncValue::fromString(std::string value)
{
    return SyncValue(Payload(std::in_place_index<0>, std::move(value)));
}
SyncValue SyncValue::fromInt(std::int64_t value) { return SyncValue(Payload(std::in_place_index<1>, value)); }
SyncValue SyncValue::fromBool(bool value) { return SyncValue(Payload(std::in_place_index<2>, value)); }
SyncValue SyncValue::fromDate(double secondsSince2001)
{
    // Wrapped in Date so that the variant holds it as a type of its own: fromDate(1.0).intValue()
    // is nullopt, and the value does not equal fromInt(1).
    return SyncValue(Payload(std::in_place_index<3>, Date{secondsSince2001}));
}
SyncValue SyncValue::fromData(SyncBytes value) { return SyncValue(Payload(std::in_place_index<4>, std::move(value))); }

std::optional<std::string> SyncValue::string() const
{
    if (const auto* v = std::get_if<std::string>(&payload_))
        return *v;
    return std::nullopt;
}

std::optional<std::int64_t> SyncValue::intValue() const
{
    if (const auto* v = std::get_if<std::int64_t>(&payload_))
        return *v;
    return std::nullopt;
}

std::optional<bool> SyncValue::boolValue() const
{
    if (const auto* v = std::get_if<bool>(&payload_))
        return *v;
    return std::nullopt;
}

std::optional<double> SyncValue::date() const
{
    if (const auto* v = std::get_if<Date>(&payload_))
        return v->seconds;
    return std::nullopt;
}

// Points into this value, so the result holds until the value is assigned to or destroyed.
const double* SyncValue::dateIf() const
{
    const auto* v = std::get_if<Date>(&payload_);
    return v ? &v->seconds : nullptr;
}

std::optional<SyncBytes> SyncValue::data() const
{
    if (const auto* v = std::get_if<SyncBytes>(&payload_))
        return *v;
    return std::nullopt;
}

bool operator==(const SyncValue& a, const SyncValue& b)
{
    // Different cases end here, so the std::get calls below match the alternative held by both
    // sides.
    if (a.payload_.index() != b.payload_.index())
        return false;
    switch (a.valueCase()) {
    case SyncValue::Case::string:
        return SyncText::equal(std::get<std::string>(a.payload_), std::get<std::string>(b.payload_));
    case SyncValue::Case::integer:
        return std::get<std::int64_t>(a.payload_) == std::get<std::int64_t>(b.payload_);
    case SyncValue::Case::boolean:
        return std::get<bool>(a.payload_) == std::get<bool>(b.payload_);
    case SyncValue::Case::date:
        // Plain double comparison without a tolerance: 0.1 + 0.2 and 0.3 differ, and NaN does not
        // equal itself.
        return *a.dateIf() == *b.dateIf();
    case SyncValue::Case::data:
        return std::get<SyncBytes>(a.payload_) == std::get<SyncBytes>(b.payload_);
    }
    return false;
}

}
