#pragma once

#include "core/base/UnicodeText.h"

#include <unicode/regex.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

struct RegexOptions {
    bool caseInsensitive = false;
    bool multiline = false;              // ^ and $ also at line ends
    bool dotAll = false;                 // . also matches line terminators
    bool comments = false;               // white space and #-comments in the pattern are ignored
    bool unicodeWordBoundaries = false;  // \b by the Unicode word-break rules
    // Work one search may do (for allMatches, the whole walk), in ICU's time-limit units of
    // engine steps (0: no limit); a search that runs out reads as no match. A linear scan of 100,000 characters needs
    // about 20 units. Only for callers whose missed match is harmless.
    int32_t timeLimit = 0;
};

// One match: groups[0] is the whole match, groups[n] capture group n, absent when the group
// took no part. Ranges are UTF-16 offsets into the searched text.
struct RegexMatch {
    std::vector<std::optional<Utf16Range>> groups;
    Utf16Range range() const { return *groups.front(); }
    bool operator==(const RegexMatch&) const = default;
};

// An ICU regular expression, compiled once. Copies share the compiled pattern; every search
// makes its own matcher, so one Regex may be used from many threads at once. Searches take a
// UTF-8 string or, for a caller that runs many patterns over one text, the text converted once.
class Regex {
public:
    // Nothing when the pattern does not compile; `error`, when given, receives the reason.
    static std::optional<Regex> compile(std::string_view pattern, const RegexOptions& options = {},
                                        std::string* error = nullptr);

    // The first match starting at or after `from` (a UTF-16 offset).
    std::optional<RegexMatch> firstMatch(const icu::UnicodeString& text, int32_t from = 0) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(const char* text) const { return firstMatch(std::string_view(text)); }
    // Every match, left to right; empty when a time limit ran out.
    std::vector<RegexMatch> allMatches(const icu::UnicodeString& text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    std::vector<RegexMatch> allMatches(const char* text) const { return allMatches(std::string_view(text)); }
    // Whether any part of the text matches.
    bool found(const icu::UnicodeString& text) const;
    bool found(std::string_view text) const;
    bool found(const char* text) const { return found(std::string_view(text)); }
    // Whether the whole text matches.
    bool matchesWhole(const icu::UnicodeString& text) const;
    bool matchesWhole(std::string_view text) const;
    bool matchesWhole(const char* text) const { return matchesWhole(std::string_view(text)); }

    int32_t groupCount() const;
    const RegexOptions& options() const { return options_; }

    // Tries at start positions the caller picks: a match must begin exactly there, while
    // look-behind, \b and ^ still see the text before it. One text, which must outlive the search;
    // the matcher is reused from try to try, and a time limit covers each try.
    class AnchoredSearch {
    public:
        AnchoredSearch(const Regex& regex, const icu::UnicodeString& text);
        std::optional<RegexMatch> matchAt(int32_t start);

    private:
        std::shared_ptr<const icu::RegexPattern> pattern_;  // the matcher's; kept alive with it
        std::unique_ptr<icu::RegexMatcher> matcher_;
        int32_t length_;
    };

    // The UTF-8 text of a group of a match in `text`; nothing when the group took no part.
    static std::optional<std::string> groupText(const icu::UnicodeString& text, const RegexMatch& match,
                                                std::size_t group);

private:
    Regex(std::shared_ptr<const icu::RegexPattern> pattern, const RegexOptions& options);
    std::shared_ptr<const icu::RegexPattern> pattern_;
    RegexOptions options_;
};

}
