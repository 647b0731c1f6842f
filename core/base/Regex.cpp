/*
 * Compiles ICU patterns and searches text with them, giving results as UTF-16 ranges. The UTF-8
 * overloads convert their text and hand over to the UnicodeString ones. A search gets a fresh
 * matcher with its time limit from matcherFor, and matchOf copies the group ranges out of it;
 * AnchoredSearch keeps one matcher for many tries. An ICU error during a search reads as no match.
 */
#include "core/base/Regex.h"

#include <unicode/parseerr.h>
#include <unicode/utypes.h>

namespace morvel {

namespace {

uint32_t icuFlags(const RegexOptions& options)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.multiline)
        flags |= UREGEX_MULTILINE;
    if (options.dotAll)
        flags |= UREGEX_DOTALL;
    if (options.comments)
        flags |= UREGEX_COMMENTS;
    if (options.unicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

// The matcher must stand on a successful match. ICU gives -1 as the start of a group that took no
// part; an empty entry is kept for it so that indexes stay group numbers: (a)|(b) on "b" gives
// {0,1}, nothing, {0,1}.
RegexMatch matchOf(const icu::RegexMatcher& matcher)
{
    RegexMatch match;
    const int32_t groups = matcher.groupCount();
    match.groups.reserve(static_cast<std::size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
        // A fresh status for each group, since ICU calls do nothing once the status holds a
        // failure.
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(g, status);
        const int32_t end = matcher.end(g, status);
        if (U_SUCCESS(status) && start >= 0)
            match.groups.push_back(Utf16Range{start, end});
        else
            match.groups.push_back(std::nullopt);
    }
    return match;
}

}

// compile passes only a non-null pattern, so the searches dereference pattern_ unchecked.
Regex::Regex(std::shared_ptr<const icu::RegexPattern> pattern, const RegexOptions& options)
    : pattern_(std::move(pattern))
    , options_(options)
{
}

std::optional<Regex> Regex::compile(std::string_view pattern, const RegexOptions& options, std::string* error)
{
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(UnicodeText::toUnicode(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error)
            *error = std::string(u_errorName(status)) + " at line " + std::to_string(parseError.line) + ", offset "
                     + std::to_string(parseError.offset);
        return std::nullopt;
    }
    return Regex(std::move(compiled), options);
}

namespace {

// The matcher refers to `text` and `pattern` without copying them, so both must outlive it.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const RegexOptions& options,
                                              const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status))
        return nullptr;
    if (options.timeLimit > 0)
        matcher->setTimeLimit(options.timeLimit, status);
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

}

std::optional<RegexMatch> Regex::firstMatch(const icu::UnicodeString& text, int32_t from) const
{
    // The end itself is a valid start: an empty match can lie there.
    if (from < 0 || from > text.length())
        return std::nullopt;
    auto matcher = matcherFor(*pattern_, options_, text);
    if (!matcher)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The region stays the whole text, so look-behind and \b see what lies before `from`.
    if (!matcher->find(from, status) || U_FAILURE(status))
        return std::nullopt;
    return matchOf(*matcher);
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const
{
    return firstMatch(UnicodeText::toUnicode(text));
}

std::vector<RegexMatch> Regex::allMatches(const icu::UnicodeString& text) const
{
    std::vector<RegexMatch> matches;
    auto matcher = matcherFor(*pattern_, options_, text);
    if (!matcher)
        return matches;
    UErrorCode status = U_ZERO_ERROR;
    // ICU steps past an empty match by itself, so the loop ends: a* on "ba" gives {0,0}, {1,2},
    // {2,2}.
    while (matcher->find(status) && U_SUCCESS(status))
        matches.push_back(matchOf(*matcher));
    // Matches found before the failure are dropped, so a caller gets no partial list.
    if (U_FAILURE(status))
        matches.clear();
    return matches;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const
{
    return allMatches(UnicodeText::toUnicode(text));
}

bool Regex::found(const icu::UnicodeString& text) const { return firstMatch(text).has_value(); }

bool Regex::found(std::string_view text) const { return found(UnicodeText::toUnicode(text)); }

bool Regex::matchesWhole(const icu::UnicodeString& text) const
{
    auto matcher = matcherFor(*pattern_, options_, text);
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Unlike a search, this backtracks until the end is reached: a|ab takes all of "ab".
    const bool matched = matcher->matches(status);
    return matched && U_SUCCESS(status);
}

bool Regex::matchesWhole(std::string_view text) const { return matchesWhole(UnicodeText::toUnicode(text)); }

Regex::AnchoredSearch::AnchoredSearch(const Regex& regex, const icu::UnicodeString& text)
    : pattern_(regex.pattern_)
    , matcher_(matcherFor(*pattern_, regex.options_, text))
    , length_(text.length())
{
}

std::optional<RegexMatch> Regex::AnchoredSearch::matchAt(int32_t start)
{
    if (!matcher_ || start < 0 || start > length_)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Setting the region resets the matcher, so nothing carries over from the previous try.
    matcher_->region(start, length_, status);
    matcher_->useTransparentBounds(true);
    // With anchoring bounds ^ would match at every `start`; without them ^b fails at 1 in "ab".
    matcher_->useAnchoringBounds(false);
    if (U_FAILURE(status) || !matcher_->lookingAt(status) || U_FAILURE(status))
        return std::nullopt;
    return matchOf(*matcher_);
}

int32_t Regex::groupCount() const
{
    UErrorCode status = U_ZERO_ERROR;
    // The count is read through a matcher; no text is needed for it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(status));
    return matcher && U_SUCCESS(status) ? matcher->groupCount() : 0;
}

std::optional<std::string> Regex::groupText(const icu::UnicodeString& text, const RegexMatch& match, std::size_t group)
{
    // A group number beyond the pattern's groups also gives nothing.
    if (group >= match.groups.size() || !match.groups[group])
        return std::nullopt;
    return UnicodeText::toUtf8(text, *match.groups[group]);
}

}
