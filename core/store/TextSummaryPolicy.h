#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvel {

// Whether a text is worth an on-device summary, and cutting a summary to a number of words.
struct TextSummaryPolicy {
    // A text needs more characters than this to be summarised.
    static constexpr std::size_t characterThreshold = 200;

    // The lower-cased names of every tag but "Note".
    static const std::set<std::string, std::less<>>& structuredTags();

    static bool isStructuredTag(const std::optional<std::string>& tag);
    static bool shouldGenerateSummary(std::string_view rawText, const std::optional<std::string>& tag);
    // The trimmed summary; when it has more than `maxWords` words (split at spaces only), the
    // first `maxWords` joined by single spaces. A negative count reads as 0.
    static std::string enforceSummaryLength(std::string_view summary, int maxWords);
};

}
