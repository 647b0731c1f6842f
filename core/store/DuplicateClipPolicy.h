#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/base/Instant.h"

namespace morvel {

// What to do when a copied content is already in the history (newest first, index 0 the newest).
struct DuplicateClipPolicy {
    struct Outcome {
        enum class Kind { moveToTop, newEntry, alreadyNewest };
        Kind kind = Kind::newEntry;
        int index = 0;  // the entry to move, for moveToTop only

        static Outcome moveToTop(int index) { return {Kind::moveToTop, index}; }
        static Outcome newEntry() { return {Kind::newEntry, 0}; }
        static Outcome alreadyNewest() { return {Kind::alreadyNewest, 0}; }
        bool operator==(const Outcome&) const = default;
    };

    static Outcome outcome(std::optional<int> matchIndex);

    // Canonically equal, either as given or with white space and line breaks trimmed from both
    // ends. Inner white space and letter case count.
    static bool sameText(std::string_view a, std::string_view b);

    // "Already copied 5 minutes ago".
    static std::string message(Instant copiedAt, Instant now);
    static std::string ago(Instant from, Instant to);
};

}
