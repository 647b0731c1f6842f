#pragma once

#include "core/base/DateComponents.h"
#include "core/base/Instant.h"

#include <optional>
#include <string>

namespace morvel {

// The user's calendar: always Gregorian, in one time zone (an IANA id such as "Europe/London")
// with a locale (an ICU id such as "en_GB"; it only decides week rules here, formatting takes its
// own locale). A plain value, safe to copy and to use from any thread.
//
// Daylight saving: a wall time that a change skips moves to the next valid time (02:30 on the
// spring-forward day is 03:00), a wall time that occurs twice takes the first occurrence.
// Every operation gives nothing when ICU cannot produce an instant (non-finite input, overflow).
// An unknown zone id behaves as UTC (`isKnownZone` tells).
class Calendar {
public:
    // The fields of an instant in the calendar's zone. weekday runs 1 = Sunday to 7 = Saturday.
    struct Fields {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0;

        bool operator==(const Fields&) const = default;
    };

    Calendar(std::string zoneId, std::string locale);
    static Calendar utc();

    const std::string& zoneId() const { return zoneId_; }
    const std::string& locale() const { return locale_; }
    bool isKnownZone() const;

    // The first moment of the day that contains `instant`.
    std::optional<Instant> startOfDay(Instant instant) const;
    // The first moment of (year, month 1-12, day). Lenient: 30 February rolls over into March.
    std::optional<Instant> startOfDay(int year, int month, int day) const;

    // Days and weeks keep the wall-clock time across daylight-saving changes.
    std::optional<Instant> addingDays(Instant instant, int days) const;
    std::optional<Instant> addingWeeks(Instant instant, int weeks) const;
    // Minutes and hours add elapsed time.
    std::optional<Instant> addingMinutes(Instant instant, long long minutes) const;
    std::optional<Instant> addingHours(Instant instant, long long hours) const;

    // hour:minute:second on the day of `instant`, by the daylight-saving rule above. Strict:
    // hour 0-23, minute and second 0-59, else nothing.
    std::optional<Instant> settingTime(Instant instant, int hour, int minute, int second = 0) const;

    // Fields of an instant in the calendar's zone.
    std::optional<Fields> fields(Instant instant) const;

    // The instant of the given fields (year, month and day required; hour, minute and second
    // default to 0), lenient: out-of-range values roll over. `timeZone` is ignored.
    std::optional<Instant> instant(const DateComponents& components) const;

    // Whole calendar days from the day of `from` to the day of `to` (negative when earlier);
    // correct on 23- and 25-hour days.
    std::optional<int> dayDistance(Instant from, Instant to) const;

    bool operator==(const Calendar&) const = default;

private:
    std::string zoneId_;
    std::string locale_;
};

}
