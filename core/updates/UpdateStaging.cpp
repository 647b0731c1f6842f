/*
 * Recognises an abandoned update folder by its exact name pattern and by its contents, both of
 * which must match.
 */
#include "core/updates/UpdateStaging.h"

#include <algorithm>

namespace morvel {

namespace {

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}

bool UpdateStaging::isLeftover(std::string_view name, const std::vector<std::string>& entries)
{
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6)
        return false;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), isLetterOrDigit))
        return false;
    // An empty folder passes, as all_of holds for no entries; one unfamiliar entry is enough to
    // fail.
    return std::all_of(entries.begin(), entries.end(),
                       [](const std::string& entry) { return entry == download || entry == unpacked; });
}

}
