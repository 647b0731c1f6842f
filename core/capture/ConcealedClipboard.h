#pragma once
#include <string>
#include <vector>

namespace morvel {

// Clipboard marker types that ask clipboard tools not to record an item (password managers, text
// expanders, the concealed / transient / auto-generated conventions). A marked change is skipped.
struct ConcealedClipboard {
    // Set by Linux password managers (with the value "secret"); the platform layer reports it
    // as a type of its own.
    static constexpr const char* passwordManagerHintType = "x-kde-passwordManagerHint";

    static const std::vector<std::string>& ignoredTypes();

    // True when any of the item's types is a marker (exact, case-sensitive).
    static bool shouldIgnore(const std::vector<std::string>& types);
};

}
