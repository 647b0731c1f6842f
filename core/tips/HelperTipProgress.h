#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Instant.h"
#include "core/tips/HelperTip.h"

namespace morvel {

// What the user has seen and done with helper tips. One owner uses it from one thread.
struct HelperTipProgress {
    std::optional<Instant> firstSeen;  // first popup open
    std::set<HelperTip> shown;
    std::set<HelperTip> used;  // never shown again
    std::optional<Instant> lastShownAt;
    std::int64_t closedInARow = 0;
    std::int64_t earlyPicks = 0;                      // pastes from the first cards of the strip
    std::vector<Instant> opens;                       // popup opens of the last two minutes, oldest first
    std::map<std::string, std::int64_t> pasteCounts;  // by clip id text

    void recordOpen(Instant now);
    // `position` is the clip's zero-based place in the strip as shown, absent when not shown.
    void recordPick(const std::string& clipID, std::optional<std::int64_t> position);
    void recordShown(std::optional<HelperTip> tip, Instant now);
    void recordClosed();
    void recordUsed(HelperTip tip);

    // The stored form. Nothing from toJson when an instant is not finite; nothing from fromJson
    // when the document is not a whole record.
    std::optional<std::string> toJson() const;
    static std::optional<HelperTipProgress> fromJson(std::string_view text);

    bool operator==(const HelperTipProgress&) const = default;
};

}
