#pragma once

#include <optional>
#include <string_view>

namespace morvel {

// An hour and minute as a person types them into a time field: "9", "9:30", "930", "21.30",
// "9:30 pm", "9pm", "12 a.m.". Out-of-range numbers are held at the nearest valid one (minute 75
// is 59, hour 27 is 23); a marker after an hour above 12 is ignored.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;

    // Nothing for text that is not a time (empty, letters, more than four digits, a stray word).
    static std::optional<TimeOfDay> parse(std::string_view text);

    bool operator==(const TimeOfDay&) const = default;
};

}
