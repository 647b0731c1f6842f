/*
 * Reads a typed time in one forward pass. No-break spaces are first replaced by plain ones, then a
 * single index moves over the digits, an optional separator and more digits, and what is left must
 * be a morning or afternoon marker. Text of the wrong shape gives nothing, while numbers that are
 * too large are clamped.
 */
#include "core/reminders/TimeOfDay.h"

#include "core/base/Ascii.h"

#include <algorithm>
#include <string>

namespace morvel {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string digitsAt(const std::string& text, size_t& at)
{
    std::string digits;
    while (at < text.size() && Ascii::isDigit(text[at]))
        digits += text[at++];
    return digits;
}

// "am", "a", "a.m." and the same with p; nothing else.
std::optional<bool> afternoon(std::string marker)
{
    marker.erase(std::remove(marker.begin(), marker.end(), '.'), marker.end());
    for (char& c : marker)
        c = Ascii::lower(c);
    if (marker == "am" || marker == "a")
        return false;
    if (marker == "pm" || marker == "p")
        return true;
    return std::nullopt;
}

}

std::optional<TimeOfDay> TimeOfDay::parse(std::string_view typed)
{
    // The locale's own time text puts a no-break space (narrow, in English) before "AM".
    std::string text;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed.substr(i, 3) == "\u202F" || typed.substr(i, 2) == "\u00A0") {
            text += ' ';
            // The loop's own step skips one byte, so this adds the rest: one for the two-byte
            // U+00A0, which starts with C2, two for the three-byte U+202F.
            i += typed[i] == '\xC2' ? 1 : 2;
        } else {
            text += typed[i];
        }
    }
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    std::string first = digitsAt(text, at);
    if (first.empty() || first.size() > 4)
        return std::nullopt;
    std::string second;
    if (at < text.size() && (text[at] == ':' || text[at] == '.' || text[at] == 'h') && first.size() <= 2) {
        ++at;
        second = digitsAt(text, at);
        if (second.size() > 2)
            return std::nullopt;
    } else if (first.size() > 2) {
        // Without a separator the last two digits are the minutes: "930" gives 9 and 30.
        second = first.substr(first.size() - 2);
        first.resize(first.size() - 2);
    }
    while (at < text.size() && isSpace(text[at]))
        ++at;
    std::string rest = text.substr(at);
    while (!rest.empty() && isSpace(rest.back()))
        rest.pop_back();
    // Each part has at most two digits by now, so stoi cannot overflow.
    int hour = std::stoi(first);
    const int minute = std::min(second.empty() ? 0 : std::stoi(second), 59);
    if (!rest.empty()) {
        const auto pm = afternoon(rest);
        if (!pm)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: "12 am" is 0, "12 pm" is 12.
        if (hour <= 12)
            hour = hour % 12 + (*pm ? 12 : 0);
    }
    return TimeOfDay{std::min(hour, 23), minute};
}

}
