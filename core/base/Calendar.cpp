/*
 * Does date arithmetic in a time zone with ICU. The calendar object holds only a zone ID and a
 * locale; an operation that needs wall-clock fields builds its own ICU calendar from them, sets it
 * to an instant or to components, and reads the time or the fields back. Minutes and hours bypass
 * ICU's fields and are plain elapsed seconds. An ICU error or an instant beyond the range gives
 * nothing.
 */
#include "core/base/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

namespace morvel {

namespace {

// ICU's own bound on calendar times (about +-5.8 million years), in milliseconds.
constexpr double kMaxMillis = 183882168921600000.0;

// UDate is milliseconds since the Unix epoch, held in a double. NaN needs the isfinite test, as it
// compares false with the bound.
std::optional<UDate> toUDate(Instant instant)
{
    const double millis = unixSecondsFromInstant(instant) * 1000.0;
    if (!std::isfinite(millis) || std::fabs(millis) > kMaxMillis) {
        return std::nullopt;
    }
    return millis;
}

Instant fromUDate(UDate date) { return instantFromUnixSeconds(date / 1000.0); }

// A fresh calendar per operation: ICU calendars are mutable and not thread-safe.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    // For an ID it does not know, ICU returns its unknown zone, which behaves as GMT, not null.
    auto* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.zoneId()));
    // The ICU calendar adopts the zone, so it must not be deleted here.
    auto result = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale(calendar.locale().c_str()), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Where clocks jump from 02:00 to 03:00, a time set to 02:30 becomes 03:00; where an hour
    // repeats, the earlier of the two is taken.
    result->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    result->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return result;
}

// A calendar set to `instant`, or nothing.
std::unique_ptr<icu::GregorianCalendar> calendarAt(const Calendar& calendar, Instant instant)
{
    const auto date = toUDate(instant);
    if (!date) {
        return nullptr;
    }
    auto result = makeCalendar(calendar);
    if (!result) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    result->setTime(*date, status);
    return U_SUCCESS(status) ? std::move(result) : nullptr;
}

std::optional<Instant> timeOf(icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU works out the time from the fields only now, so trouble with fields set earlier surfaces
    // here.
    const UDate date = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(date)) {
        return std::nullopt;
    }
    return fromUDate(date);
}

std::optional<Instant> adding(const Calendar& calendar, Instant instant, UCalendarDateFields field, int amount)
{
    auto cal = calendarAt(calendar, instant);
    if (!cal) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Moves the calendar field and keeps the wall-clock time where it exists, so a day added
    // across a clock change may last 23 or 25 hours.
    cal->add(field, amount, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return timeOf(*cal);
}

std::optional<Instant> addingSeconds(Instant instant, double seconds)
{
    const Instant result = instant + seconds;
    // Called for its range check only.
    if (!toUDate(result)) {
        return std::nullopt;
    }
    return result;
}

}

Calendar::Calendar(std::string zoneId, std::string locale) : zoneId_(std::move(zoneId)), locale_(std::move(locale)) {}

Calendar Calendar::utc() { return Calendar("UTC", "en_US_POSIX"); }

bool Calendar::isKnownZone() const
{
    // No calendar adopts this zone, so the pointer must free it. Zones compare by ID too, so UTC
    // differs from the unknown zone despite equal offsets.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId_)));
    return *zone != icu::TimeZone::getUnknown();
}

// Where a clock change skips midnight, this is the first valid time after it.
std::optional<Instant> Calendar::startOfDay(Instant instant) const { return settingTime(instant, 0, 0, 0); }

std::optional<Instant> Calendar::startOfDay(int year, int month, int day) const
{
    return this->instant({.year = year, .month = month, .day = day});
}

std::optional<Instant> Calendar::addingDays(Instant instant, int days) const
{
    return adding(*this, instant, UCAL_DATE, days);
}

std::optional<Instant> Calendar::addingWeeks(Instant instant, int weeks) const
{
    return adding(*this, instant, UCAL_WEEK_OF_YEAR, weeks);
}

std::optional<Instant> Calendar::addingMinutes(Instant instant, long long minutes) const
{
    return addingSeconds(instant, static_cast<double>(minutes) * 60.0);
}

std::optional<Instant> Calendar::addingHours(Instant instant, long long hours) const
{
    return addingSeconds(instant, static_cast<double>(hours) * 3600.0);
}

std::optional<Instant> Calendar::settingTime(Instant instant, int hour, int minute, int second) const
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    auto cal = calendarAt(*this, instant);
    if (!cal) {
        return std::nullopt;
    }
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, second);
    // Otherwise the instant's fraction of a second would survive.
    cal->set(UCAL_MILLISECOND, 0);
    return timeOf(*cal);
}

std::optional<Calendar::Fields> Calendar::fields(Instant instant) const
{
    auto cal = calendarAt(*this, instant);
    if (!cal) {
        return std::nullopt;
    }
    // One status serves all the reads: ICU calls do nothing once it holds an error, so the check
    // at the end covers each of them.
    UErrorCode status = U_ZERO_ERROR;
    Fields result;
    // Counts on through the era: 0 is 1 BC, -1 is 2 BC.
    result.year = cal->get(UCAL_EXTENDED_YEAR, status);
    result.month = cal->get(UCAL_MONTH, status) + 1;
    result.day = cal->get(UCAL_DATE, status);
    result.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    result.minute = cal->get(UCAL_MINUTE, status);
    result.second = cal->get(UCAL_SECOND, status);
    // 1 is Sunday, 7 is Saturday.
    result.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return result;
}

std::optional<Instant> Calendar::instant(const DateComponents& components) const
{
    if (!components.year || !components.month || !components.day) {
        return std::nullopt;
    }
    auto cal = makeCalendar(*this);
    if (!cal) {
        return std::nullopt;
    }
    // A new ICU calendar holds the current time; without this its milliseconds would end up in the
    // result.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, *components.year);
    // Month arithmetic in 64 bits: month 1 is ICU's 0, and INT_MIN must not wrap.
    const long long month = static_cast<long long>(*components.month) - 1;
    if (month < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    cal->set(UCAL_MONTH, static_cast<int>(month));
    // ICU calendars are lenient by default, so values out of range roll over: month 13 is January
    // of the next year, and 30 February falls in March.
    cal->set(UCAL_DATE, *components.day);
    cal->set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
    cal->set(UCAL_MINUTE, components.minute.value_or(0));
    cal->set(UCAL_SECOND, components.second.value_or(0));
    return timeOf(*cal);
}

std::optional<int> Calendar::dayDistance(Instant from, Instant to) const
{
    // Julian day numbers of the two local dates; never seconds / 86400.
    auto fromCal = calendarAt(*this, from);
    auto toCal = calendarAt(*this, to);
    if (!fromCal || !toCal) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // From 23:00 to 01:00 the next day the distance is 1, though only two hours pass; it is
    // negative when the second date is earlier. Subtracting in 64 bits lets the range check below
    // see an overflow.
    const long long distance =
        static_cast<long long>(toCal->get(UCAL_JULIAN_DAY, status)) - fromCal->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status) || distance < std::numeric_limits<int>::min() || distance > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(distance);
}

}
