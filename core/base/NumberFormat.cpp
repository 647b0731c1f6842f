/*
 * Formats an integer through ICU and converts the result to UTF-8.
 */
#include "core/base/NumberFormat.h"

#include <unicode/numberformatter.h>

namespace morvel {

std::string NumberFormat::grouped(long long value, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
                               .grouping(UNUM_GROUPING_AUTO)
                               .formatInt(value, status);
    icu::UnicodeString text = formatted.toString(status);
    // One check covers both calls, which share the status; on failure the digits are returned
    // ungrouped.
    if (U_FAILURE(status)) {
        return std::to_string(value);
    }
    std::string result;
    return text.toUTF8String(result);
}

}
