#pragma once

#include "core/base/Calendar.h"
#include "core/base/Instant.h"

#include <optional>
#include <string>

namespace morvel {

// Locale formatting of instants (ICU, always Gregorian). `locale` is an ICU id ("en_US", "de_DE").
// Every function is safe to call from any thread; best patterns are cached per (locale, skeleton),
// style formatters per (styles, locale, zone).
// Output is UTF-8. Non-finite instants give an empty string.
struct DateFormat {
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

    // The locale's best pattern for a TR35 skeleton ("jmm", "EEE", "dMMM"), in the calendar's
    // zone. en_US "jmm" gives "9:05\u202FPM" (CLDR's narrow no-break space before the marker).
    static std::string skeleton(Instant instant, const std::string& skeleton, const Calendar& calendar,
                                const std::string& locale);

    // The locale's best pattern for a skeleton, as ICU pattern text (cached).
    static std::string bestPattern(const std::string& skeleton, const std::string& locale);

    // Date and time styles of the locale, in the calendar's zone (Style::none leaves that half out).
    static std::string styled(Instant instant, Style dateStyle, Style timeStyle, const Calendar& calendar,
                              const std::string& locale);

    // "yyyy-MM-dd" in the calendar's zone (en_US_POSIX digits).
    static std::string fixedDay(Instant instant, const Calendar& calendar);
    // Strict reading of "yyyy-MM-dd" (four-digit year, two-digit month and day, a real date):
    // the start of that day in the calendar's zone.
    static std::optional<Instant> parseFixedDay(const std::string& text, const Calendar& calendar);

    // How a relative phrase names the nearest days and weeks.
    enum class Phrasing {
        named,    // "yesterday", "last week", "tomorrow" where the language has such words
        numeric,  // "1 day ago", "in 1 week"
    };

    // The localised relative phrase for `date` as seen from `now`, with full unit names
    // ("in 3 hours", "3 hours ago"). The unit is the largest calendar unit (year, month, week,
    // day, hour, minute, second) in which the two differ.
    static std::string relative(Instant date, Instant now, const Calendar& calendar, const std::string& locale,
                                Phrasing phrasing = Phrasing::named);
};

}
