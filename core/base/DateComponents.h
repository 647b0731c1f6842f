#pragma once

#include <optional>
#include <string>

namespace morvel {

// A record of optional calendar fields. Months run 1 to 12, days from 1, hours 0 to 23.
// `timeZone` is an IANA zone id, set only where a trigger is pinned to an absolute instant.
// Two values are equal when every field is equal, an unset field equalling only an unset field.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<std::string> timeZone;

    bool operator==(const DateComponents&) const = default;
};

}
