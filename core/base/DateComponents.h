#pragma once

#include <optional>
#include <string>

namespace morvel {

// A record of optional calendar fields. Months run 1 to 12, days from 1, hours 0 to 23.
// `timeZone` is an IANA zone id, set only where a trigger is pinned to an absolute instant.
// Designated initialisers name only the fields they set: {.year = 2025, .month = 6, .day = 2}.
// Two values are equal when every field is equal, an unset field equalling only an unset field.
struct DateComponents {
    std::optional<int> year = std::nullopt;
    std::optional<int> month = std::nullopt;
    std::optional<int> day = std::nullopt;
    std::optional<int> hour = std::nullopt;
    std::optional<int> minute = std::nullopt;
    std::optional<int> second = std::nullopt;
    std::optional<std::string> timeZone = std::nullopt;

    bool operator==(const DateComponents&) const = default;
};

}
