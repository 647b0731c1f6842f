/*
 * Rebuilds a tag string in one pass, keeping the pieces in order: "Work, work ,,Home" becomes
 * "Work, Home".
 */
#include "core/store/ClipTags.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/base/UnicodeText.h"

namespace morvel {

std::optional<std::string> ClipTags::normalized(const std::optional<std::string>& raw)
{
    const std::string_view text = raw ? std::string_view(*raw) : std::string_view{};
    std::vector<std::string> keptLower;
    std::string joined;
    std::size_t start = 0;
    // The last piece ends at text.size(), which puts start one past it and ends the loop; an empty
    // text still makes one pass.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = UnicodeText::trimmed(text.substr(start, comma - start));
        start = comma + 1;
        if (piece.empty())
            continue;
        // Used for comparing only. Composing makes an "é" typed as two code points repeat a single
        // one.
        std::string lower = UnicodeText::nfc(UnicodeText::lowercased(piece));
        if (std::find(keptLower.begin(), keptLower.end(), lower) != keptLower.end())
            continue;
        keptLower.push_back(std::move(lower));
        if (!joined.empty())
            joined += ", ";
        joined += piece;
    }
    if (joined.empty())
        return std::nullopt;
    return joined;
}

}
