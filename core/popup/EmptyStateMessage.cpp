/*
 * Words the empty list by the first condition that holds, but the headline and the hint test in
 * different orders. With no clips at all and a search typed, the headline is "Nothing copied yet"
 * and there is no hint.
 */
#include "core/popup/EmptyStateMessage.h"

#include <string_view>

#include "core/base/UnicodeText.h"

namespace morvel {

namespace {

// The search text trimmed; empty when there is none.
std::string_view search(const std::optional<std::string>& query)
{
    // Returns a view, not a copy, so the text behind it must outlive the result. A search of only
    // blanks counts as none.
    return query ? UnicodeText::trimmed(*query) : std::string_view{};
}

// An empty name counts as absent; otherwise the headline would have a gap where the name belongs.
bool given(const std::optional<std::string>& value) { return value && !value->empty(); }

}

std::string EmptyStateMessage::text(bool hasAnyClips, const std::optional<std::string>& query,
                                    const std::optional<std::string>& pinboard,
                                    const std::optional<std::string>& categoryLabel)
{
    if (!hasAnyClips)
        return "Nothing copied yet";
    if (const std::string_view q = search(query); !q.empty()) {
        return "No matches for \u201C" + UnicodeText::truncated(q, maxQuoted) + "\u201D";
    }
    if (given(pinboard))
        return "No clips in " + *pinboard + " yet";
    if (given(categoryLabel))
        return "No " + UnicodeText::lowercased(*categoryLabel) + " found";
    return "No clips found";
}

std::optional<std::string> EmptyStateMessage::hint(bool hasAnyClips, const std::optional<std::string>& query,
                                                   const std::optional<std::string>& pinboard)
{
    if (!search(query).empty())
        return std::nullopt;
    if (!hasAnyClips)
        return "Copy something and it lands here";
    if (given(pinboard))
        return "Right-click a clip and choose Add to Pinboard, or right-click " + *pinboard
               + " to keep every new copy in it";
    return std::nullopt;
}

}
