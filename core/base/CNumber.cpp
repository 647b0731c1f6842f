/*
 * Converts between text and doubles the same way in every process locale. Reading uses the C
 * library's strtod with a fixed locale handle, and the strict reader adds its checks on top;
 * writing uses to_chars, which knows no locale.
 */
#include "core/base/CNumber.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace morvel {

namespace {

locale_t cLocale()
{
    // Built once and never freed: it lives as long as the program.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}

CNumber::Prefix CNumber::strtod(std::string_view text)
{
    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    const auto consumed = static_cast<std::size_t>(end - copy.c_str());
    return {consumed == 0 ? 0.0 : value, consumed};
}

std::optional<double> CNumber::parseWhole(std::string_view text)
{
    // strtod skips leading white space and counts it as consumed, so the length check below would
    // let it pass.
    if (text.empty() || isCSpace(text.front())) {
        return std::nullopt;
    }
    const Prefix prefix = strtod(text);
    // Turns away 12px, where 2 of 4 characters are consumed, and 1e999, which overflows to
    // infinity.
    if (prefix.consumed != text.size() || !std::isfinite(prefix.value)) {
        return std::nullopt;
    }
    return prefix.value;
}

std::string CNumber::fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit; text that does not fit gives an empty string.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return {};
    }
    return std::string(buffer, result.ptr);
}

std::string CNumber::significant(double value, int digits)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    if (result.ec != std::errc()) {
        return {};
    }
    return std::string(buffer, result.ptr);
}

}
