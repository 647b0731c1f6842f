/*
 * Turns instants into localised text and reads one fixed date form back, all through ICU. An
 * instant first becomes ICU milliseconds, which filters out non-finite values, and is then
 * formatted by a formatter that has adopted a calendar built from the caller's Calendar. Skeleton
 * and fixed-day output make a formatter for each call, while styled output reuses formatters held
 * in a process-wide map. Both process-wide caches are guarded by their own mutex and store only
 * successful results. Failures surface as an empty string or no value, not as an exception.
 */
#include "core/base/DateFormat.h"

#include "core/base/Ascii.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

namespace morvel {

namespace {

// The locale with the Gregorian calendar forced, so patterns and names are Gregorian ones
// even where the locale's default calendar is another (th_TH, fa_IR, ar_SA).
icu::Locale gregorianLocale(const std::string& locale)
{
    // The locale's other settings stay; only the calendar keyword is overridden.
    icu::Locale result(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    result.setKeywordValue("calendar", "gregorian", status);
    return result;
}

// ICU counts milliseconds from the Unix epoch: instant 1 becomes 978307201000. The check comes
// after the multiplication, so a finite instant that overflows there is caught as well.
std::optional<UDate> toUDate(Instant instant)
{
    const double millis = unixSecondsFromInstant(instant) * 1000.0;
    return std::isfinite(millis) ? std::optional<UDate>(millis) : std::nullopt;
}

// The caller owns the result, or gets null with the failure in `status`. The calendar's own locale
// is used here, not the formatting one, since it decides the week rules.
icu::GregorianCalendar* newCalendar(const Calendar& calendar, UErrorCode& status)
{
    auto* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.zoneId()));
    // The calendar adopts the zone, so deleting the calendar on failure frees the zone too;
    // deleting both would free it twice.
    auto* result = new icu::GregorianCalendar(zone, gregorianLocale(calendar.locale()), status);
    if (U_FAILURE(status)) {
        delete result;
        return nullptr;
    }
    return result;
}

// Formats with a formatter made for this call (ICU formatters are not safe to share for
// formatting across threads), set to the calendar's zone.
std::string formatWith(std::unique_ptr<icu::DateFormat> formatter, UErrorCode status, Instant instant,
                       const Calendar& calendar)
{
    // `status` arrives by value and carries any failure from the formatter's construction, so a
    // half-built formatter is never used.
    const auto date = toUDate(instant);
    if (!date || !formatter || U_FAILURE(status)) {
        return {};
    }
    auto* cal = newCalendar(calendar, status);
    if (!cal) {
        return {};
    }
    // Ownership of `cal` passes to the formatter here. The adopted calendar also brings the time
    // zone, without which ICU's default zone would apply.
    formatter->adoptCalendar(cal);
    icu::UnicodeString text;
    formatter->format(*date, text);
    std::string result;
    return text.toUTF8String(result);
}

icu::DateFormat::EStyle icuStyle(DateFormat::Style style)
{
    switch (style) {
    case DateFormat::Style::none:
        return icu::DateFormat::kNone;
    case DateFormat::Style::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormat::Style::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateFormat::Style::longStyle:
        return icu::DateFormat::kLong;
    case DateFormat::Style::fullStyle:
        return icu::DateFormat::kFull;
    }
    // Reached only by a value outside the enumerators, which is treated as no style.
    return icu::DateFormat::kNone;
}

// Best patterns per (locale, skeleton). A pattern generator costs far more than a format, so
// the answers are kept; the cache only ever grows by the few skeletons the program uses.
class PatternCache {
public:
    icu::UnicodeString pattern(const std::string& skeleton, const std::string& locale)
    {
        // Held while a missing pattern is built, so two threads asking for the same key do not
        // both pay for a generator; the second finds the stored answer.
        const std::lock_guard lock(mutex_);
        const auto key = std::make_pair(locale, skeleton);
        if (const auto found = patterns_.find(key); found != patterns_.end()) {
            return found->second;
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(gregorianLocale(locale), status));
        // A failure returns an empty pattern and stores nothing, so a later call tries again.
        // Callers take an empty pattern as failure.
        if (U_FAILURE(status)) {
            return {};
        }
        icu::UnicodeString result = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
        if (U_FAILURE(status)) {
            return {};
        }
        patterns_.emplace(key, result);
        return result;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, icu::UnicodeString> patterns_;
};

PatternCache& patternCache()
{
    // A function-local static is built on first use, and C++ makes that safe when several threads
    // arrive at once.
    static PatternCache cache;
    return cache;
}

// Style formatters per (styles, locale, the calendar's zone and locale), set to the calendar. Making
// one loads the locale's symbols and the zone's rules (about 40 us, more when cold), and a card
// formats its clip's time each time it is built; formatting with a kept one takes a few. The
// formatters are few and kept; each is used under the lock, as ICU's are not safe to share.
class StyledFormatters {
public:
    std::string format(UDate date, DateFormat::Style dateStyle, DateFormat::Style timeStyle, const Calendar& calendar,
                       const std::string& locale)
    {
        const std::lock_guard lock(mutex_);
        // The calendar's zone and locale belong to the key because the kept formatter has adopted
        // a calendar made from them. Leaving the zone out would show one zone's times to a caller
        // asking for another.
        Key key{dateStyle, timeStyle, locale, calendar.zoneId(), calendar.locale()};
        auto found = formatters_.find(key);
        if (found == formatters_.end()) {
            std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
                icuStyle(dateStyle), icuStyle(timeStyle), gregorianLocale(locale)));
            UErrorCode status = U_ZERO_ERROR;
            // createDateTimeInstance reports failure by null instead of a status, so a null
            // formatter skips the calendar and leaves through the same exit.
            auto* cal = formatter ? newCalendar(calendar, status) : nullptr;
            if (!cal) {
                return {};
            }
            formatter->adoptCalendar(cal);
            // Stored only once its calendar is set, so each entry in the map is ready to format.
            found = formatters_.emplace(std::move(key), std::move(formatter)).first;
        }
        icu::UnicodeString text;
        // Must stay under the lock: formatting changes the formatter's internal calendar.
        found->second->format(date, text);
        std::string result;
        return text.toUTF8String(result);
    }

private:
    using Key = std::tuple<DateFormat::Style, DateFormat::Style, std::string, std::string, std::string>;
    std::mutex mutex_;
    std::map<Key, std::unique_ptr<icu::DateFormat>> formatters_;
};

StyledFormatters& styledFormatters()
{
    static StyledFormatters formatters;
    return formatters;
}

// `month` must be 1 to 12, as it indexes the table. Leap years follow the Gregorian rule: 2000 has
// a 29 February, 1900 does not.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The signed difference from `now` to `date` in the largest calendar unit where they differ.
std::pair<double, URelativeDateTimeUnit> relativeAmount(UDate date, UDate now, const Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::GregorianCalendar> cal(newCalendar(calendar, status));
    if (!cal) {
        return {0, UDAT_REL_UNIT_SECOND};
    }
    cal->setTime(now, status);
    // The order matters, as the first unit with a non-zero difference wins. Ten days ahead gives
    // no years or months but one whole week, so the answer is 1 week and the remaining three days
    // are dropped. Three hours and twenty minutes back gives -3 hours.
    static constexpr std::pair<UCalendarDateFields, URelativeDateTimeUnit> units[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},         {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},  {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    for (const auto& [field, unit] : units) {
        // fieldDifference advances the calendar by the whole units it counts.
        const int32_t difference = cal->fieldDifference(date, field, status);
        if (U_FAILURE(status)) {
            break;
        }
        if (difference != 0) {
            return {difference, unit};
        }
    }
    // Also the answer when the two are less than a second apart, or when ICU fails part-way.
    return {0, UDAT_REL_UNIT_SECOND};
}

}

std::string DateFormat::bestPattern(const std::string& skeleton, const std::string& locale)
{
    std::string result;
    return patternCache().pattern(skeleton, locale).toUTF8String(result);
}

std::string DateFormat::skeleton(Instant instant, const std::string& skeleton, const Calendar& calendar,
                                 const std::string& locale)
{
    const icu::UnicodeString pattern = patternCache().pattern(skeleton, locale);
    // An empty pattern means the lookup failed, so there is nothing to format with.
    if (pattern.isEmpty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, gregorianLocale(locale), status);
    return formatWith(std::move(formatter), status, instant, calendar);
}

std::string DateFormat::styled(Instant instant, Style dateStyle, Style timeStyle, const Calendar& calendar,
                               const std::string& locale)
{
    const auto date = toUDate(instant);
    // Non-finite instants are turned away before the cache, so they never cause a formatter to be
    // made.
    return date ? styledFormatters().format(*date, dateStyle, timeStyle, calendar, locale) : std::string();
}

std::string DateFormat::fixedDay(Instant instant, const Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd"), icu::Locale("en_US_POSIX"), status);
    return formatWith(std::move(formatter), status, instant, calendar);
}

std::optional<Instant> DateFormat::parseFixedDay(const std::string& text, const Calendar& calendar)
{
    // The length is tested first, which makes the fixed indexes here and below valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    // With digits alone in these places, std::stoi below cannot throw, and signs or spaces such as
    // "+1" are refused.
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!Ascii::isDigit(text[i])) {
            return std::nullopt;
        }
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    // The month is checked before daysInMonth uses it as an index. The day must be checked here
    // because startOfDay is lenient: 2025-02-30 would otherwise come back as 2 March.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return calendar.startOfDay(year, month, day);
}

std::string DateFormat::relative(Instant date, Instant now, const Calendar& calendar, const std::string& locale,
                                 Phrasing phrasing)
{
    const auto dateMillis = toUDate(date);
    const auto nowMillis = toUDate(now);
    if (!dateMillis || !nowMillis) {
        return {};
    }
    const auto [amount, unit] = relativeAmount(*dateMillis, *nowMillis, calendar);
    UErrorCode status = U_ZERO_ERROR;
    // The null number format lets ICU supply the locale's own. A failure here needs no separate
    // check: ICU calls given a failed status do nothing, so the test after formatting covers both.
    icu::RelativeDateTimeFormatter formatter(gregorianLocale(locale), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    // For -1 day, format may pick a word such as "yesterday", while formatNumeric keeps the
    // number: "1 day ago".
    if (phrasing == Phrasing::named) {
        formatter.format(amount, unit, text, status);
    } else {
        formatter.formatNumeric(amount, unit, text, status);
    }
    if (U_FAILURE(status)) {
        return {};
    }
    std::string result;
    return text.toUTF8String(result);
}

}
