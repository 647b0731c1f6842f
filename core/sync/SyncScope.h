#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvel {

// What the user chose to sync. Pinboards always sync.
enum class SyncScope { pinboardsOnly, everything };

struct SyncScopes {
    static constexpr std::array<SyncScope, 2> allCases{SyncScope::pinboardsOnly, SyncScope::everything};
    static std::string_view toString(SyncScope scope)
    {
        return scope == SyncScope::everything ? "everything" : "pinboardsOnly";
    }
    static std::optional<SyncScope> fromString(std::string_view raw)
    {
        if (raw == "pinboardsOnly")
            return SyncScope::pinboardsOnly;
        if (raw == "everything")
            return SyncScope::everything;
        return std::nullopt;
    }
};

}
