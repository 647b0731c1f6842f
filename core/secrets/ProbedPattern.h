#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include <unicode/unistr.h>

#include "core/base/Regex.h"

namespace morvel {

// Most rules of the secret rule set share one shape: a lazy run of at most 50 word characters,
// dots and hyphens, then a group of key words, then the rest ("(?i)[\w.-]{0,50}?(?:...)...").
// Searched as written, such a pattern is tried at every position of the text with up to 50
// prefix lengths. Every match starts at most `reach` code units before a place where the key-word
// group matches alone, so only the starts before such places (the probe's matches) are tried.
// The answers are the pattern's own (read as Go reads it, GoPattern).
class ProbedPattern {
public:
    // Nothing when the pattern does not have that shape, or when an alternation lets a match do
    // without the key-word group.
    static std::optional<ProbedPattern> forPattern(std::string_view pattern);

    class Search {
    public:
        Search(const ProbedPattern& pattern, const icu::UnicodeString& text);
        // The same match as the whole pattern's first match at or after `from`.
        std::optional<RegexMatch> firstMatch(int32_t from);

    private:
        const ProbedPattern& pattern_;
        const icu::UnicodeString& text_;
        Regex::AnchoredSearch anchored_;
        int32_t tested_ = 0;  // starts below this have been tried and failed
    };

private:
    ProbedPattern(Regex probe, Regex whole, int32_t reach)
        : probe_(std::move(probe))
        , whole_(std::move(whole))
        , reach_(reach)
    {
    }
    Regex probe_;
    Regex whole_;
    int32_t reach_;
};

}
