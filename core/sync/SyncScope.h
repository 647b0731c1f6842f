/*
 * Ties each scope to its text in one table, from which the case list and both conversions are
 * derived.
 */
#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

// What the user chose to sync. Pinboards always sync.
enum class SyncScope { pinboardsOnly, everything };

// A new case needs a row here and a higher count, both here and in `allCases`.
inline constexpr EnumNames<SyncScope, 2> syncScopeNames{{
    {SyncScope::pinboardsOnly, "pinboardsOnly"},
    {SyncScope::everything, "everything"},
}};

struct SyncScopes {
    static constexpr std::array<SyncScope, 2> allCases = casesOf(syncScopeNames);
    static constexpr std::string_view toString(SyncScope scope) { return nameOf(syncScopeNames, scope); }
    static constexpr std::optional<SyncScope> fromString(std::string_view raw)
    {
        return caseNamed(syncScopeNames, raw);
    }
};

}
