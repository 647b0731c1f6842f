/*
 * Decides from a text's length and tag whether to summarise it, and cuts a finished summary to a
 * number of words. The functions keep no state besides one constant set of tag names.
 */
#include "core/store/TextSummaryPolicy.h"

#include "core/base/UnicodeText.h"

#include <vector>

namespace morvel {

const std::set<std::string, std::less<>>& TextSummaryPolicy::structuredTags()
{
    static const std::set<std::string, std::less<>> tags = {
        "url", "email", "phone number", "color", "json", "address", "quote", "code",
    };
    return tags;
}

bool TextSummaryPolicy::isStructuredTag(const std::optional<std::string>& tag)
{
    // The tag is trimmed and lower-cased first, so " Code " matches "code". No tag counts as not
    // structured.
    return tag && structuredTags().contains(UnicodeText::lowercased(UnicodeText::trimmed(*tag)));
}

bool TextSummaryPolicy::shouldGenerateSummary(std::string_view rawText, const std::optional<std::string>& tag)
{
    // Counting stops just past the threshold, so a long text costs no more than a short one.
    const std::string_view head = UnicodeText::graphemePrefix(rawText, characterThreshold + 1);
    // The head holds at most 201 characters, so 200 are refused and 201 go on to the tag check.
    if (UnicodeText::graphemeCount(head) <= characterThreshold) {
        return false;
    }
    return !isStructuredTag(tag);
}

std::string TextSummaryPolicy::enforceSummaryLength(std::string_view summary, int maxWords)
{
    const std::string_view trimmed = UnicodeText::trimmed(summary);
    const std::size_t limit = maxWords < 0 ? 0 : static_cast<std::size_t>(maxWords);
    std::vector<std::string_view> words;
    for (std::string_view rest = trimmed; !rest.empty();) {
        const auto space = rest.find(' ');
        // A space at the front comes from a leading or repeated space and would give an empty
        // word, so it is only stepped over.
        if (space != 0) {
            words.push_back(rest.substr(0, space));
        }
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (words.size() > limit) {
            break;  // enough to know it must be cut
        }
    }
    if (words.size() <= limit) {
        // A summary within the limit keeps its inner spacing; only a cut one is rebuilt from its
        // words.
        return std::string(trimmed);
    }
    std::string result;
    for (std::size_t i = 0; i < limit; ++i) {
        if (i > 0) {
            result += ' ';
        }
        result += words[i];
    }
    return result;
}

}
