#include "core/secrets/ProbedPattern.h"

#include <algorithm>
#include <string>
#include <vector>

#include <unicode/utf16.h>

#include "core/secrets/GoPattern.h"

namespace morvel {

namespace {

// A prefix of at most 50 characters spans at most 100 UTF-16 code units.
constexpr std::string_view prefix = "[\\w.-]{0,50}?";
constexpr int32_t prefixReach = 100;

// Calls `visit(i, c)` for each "(", ")" and "|" from `from` on that is not escaped or in a class,
// until it answers false.
template <class Visit>
void forEachStructural(std::string_view pattern, std::size_t from, Visit&& visit)
{
    int brackets = 0;
    for (std::size_t i = from; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']' && brackets > 0) {
            --brackets;
        } else if (brackets == 0 && (c == '(' || c == ')' || c == '|') && !visit(i, c)) {
            return;
        }
    }
}

// The end of the group that opens at `open` ("("), or npos when it does not close.
std::size_t groupEnd(std::string_view pattern, std::size_t open)
{
    int parens = 0;
    std::size_t end = std::string_view::npos;
    forEachStructural(pattern, open, [&](std::size_t i, char c) {
        if (c == '(')
            ++parens;
        else if (c == ')' && --parens == 0)
            end = i + 1;
        return end == std::string_view::npos;
    });
    return end;
}

// Whether a "|" splits the group opened at `open`, or one around it, or the whole pattern: then a
// match need not hold that group at all ("(?i)...(?:key)...|ATATT3...").
bool alternationAround(std::string_view pattern, std::size_t open)
{
    std::vector<std::size_t> groups;  // where the groups around the current place open
    bool around = false;
    forEachStructural(pattern, 0, [&](std::size_t i, char c) {
        if (c == '(') {
            groups.push_back(i);
        } else if (c == ')') {
            if (!groups.empty())
                groups.pop_back();
        } else {
            // The group this "|" splits holds the one at `open` when it opens before and closes after it.
            around = groups.empty() || (groups.back() < open && groupEnd(pattern, groups.back()) > open);
        }
        return !around;
    });
    return around;
}

}

std::optional<ProbedPattern> ProbedPattern::forPattern(std::string_view pattern)
{
    // "(?i)<prefix>(?:group)..." or "<prefix>(?i:<prefix>(?:group)...": the group is case-insensitive.
    // Appended piece by piece: GCC 12 warns falsely (-Warray-bounds) on string + literal here.
    std::string oneScope = "(?i)";
    oneScope += prefix;
    oneScope += "(?:";
    std::string twoPrefixes(prefix);
    twoPrefixes += "(?i:";
    twoPrefixes += prefix;
    twoPrefixes += "(?:";
    std::size_t open;
    int32_t reach;
    if (pattern.starts_with(oneScope)) {
        open = oneScope.size() - 3;
        reach = prefixReach;
    } else if (pattern.starts_with(twoPrefixes)) {
        open = twoPrefixes.size() - 3;
        reach = 2 * prefixReach;
    } else {
        return std::nullopt;
    }
    const std::size_t end = groupEnd(pattern, open);
    if (end == std::string_view::npos || alternationAround(pattern, open))
        return std::nullopt;
    auto probe = Regex::compile(GoPattern::asIcu("(?i)" + std::string(pattern.substr(open, end - open))));
    auto whole = Regex::compile(GoPattern::asIcu(pattern));
    if (!probe || !whole)
        return std::nullopt;
    return ProbedPattern(std::move(*probe), std::move(*whole), reach);
}

ProbedPattern::Search::Search(const ProbedPattern& pattern, const icu::UnicodeString& text)
    : pattern_(pattern)
    , text_(text)
    , anchored_(pattern.whole_, text)
{
}

std::optional<RegexMatch> ProbedPattern::Search::firstMatch(int32_t from)
{
    // Places where the group matches, each in turn (overlapping ones too); before each, the starts
    // within reach that have not been tried, in ascending order, so the first match is the leftmost.
    tested_ = std::max(tested_, from);
    for (int32_t probeFrom = from; probeFrom <= text_.length();) {
        const auto probe = pattern_.probe_.firstMatch(text_, probeFrom);
        if (!probe)
            return std::nullopt;
        const int32_t place = probe->range().start;
        for (int32_t start = std::max(tested_, place - pattern_.reach_); start <= place; ++start) {
            // A search starts only on character boundaries, never inside a surrogate pair.
            if (start > 0 && U16_IS_TRAIL(text_[start]) && U16_IS_LEAD(text_[start - 1]))
                continue;
            if (auto match = anchored_.matchAt(start))
                return match;
        }
        tested_ = place + 1;
        probeFrom = place + 1;
    }
    return std::nullopt;
}

}
