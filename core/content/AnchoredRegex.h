#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/base/Regex.h"

namespace morvel {

// An ICU pattern tried at start positions the caller picks: a match must begin exactly there,
// while look-behind, \b and ^ still see the text before it. (Regex answers only "the first match
// at or after".)
class AnchoredRegex {
public:
    static std::optional<AnchoredRegex> compile(std::string_view pattern);

    // One text; reuses its matcher from try to try.
    class Session {
    public:
        Session(const AnchoredRegex& regex, const icu::UnicodeString& text);
        std::optional<RegexMatch> matchAt(int32_t start);

    private:
        std::unique_ptr<icu::RegexMatcher> matcher_;
        int32_t length_;
    };

private:
    explicit AnchoredRegex(std::shared_ptr<const icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}
    std::shared_ptr<const icu::RegexPattern> pattern_;
};

}
