#include "core/content/AnchoredRegex.h"

#include <unicode/parseerr.h>

#include "core/base/UnicodeText.h"

namespace morvel {

std::optional<AnchoredRegex> AnchoredRegex::compile(std::string_view pattern)
{
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(UnicodeText::toUnicode(pattern), 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return AnchoredRegex(std::move(compiled));
}

AnchoredRegex::Session::Session(const AnchoredRegex& regex, const icu::UnicodeString& text)
    : length_(text.length())
{
    UErrorCode status = U_ZERO_ERROR;
    matcher_.reset(regex.pattern_->matcher(text, status));
    if (U_FAILURE(status))
        matcher_.reset();
}

std::optional<RegexMatch> AnchoredRegex::Session::matchAt(int32_t start)
{
    if (!matcher_ || start < 0 || start > length_)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    matcher_->region(start, length_, status);
    matcher_->useTransparentBounds(true);
    matcher_->useAnchoringBounds(false);
    if (U_FAILURE(status) || !matcher_->lookingAt(status) || U_FAILURE(status))
        return std::nullopt;
    RegexMatch match;
    for (int32_t g = 0; g <= matcher_->groupCount(); ++g) {
        const int32_t from = matcher_->start(g, status);
        const int32_t to = matcher_->end(g, status);
        match.groups.push_back(U_SUCCESS(status) && from >= 0 ? std::optional(Utf16Range{from, to}) : std::nullopt);
    }
    return match;
}

}
