/*
 * Pairs each origin with its text name in one table that serves both directions, so a new case
 * needs an entry there and a larger table size.
 */
#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

enum class SyncOrigin { local, universalClipboard };

inline constexpr EnumNames<SyncOrigin, 2> syncOriginNames{{
    {SyncOrigin::local, "local"},
    {SyncOrigin::universalClipboard, "universalClipboard"},
}};

struct SyncOrigins {
    static constexpr std::string_view toString(SyncOrigin origin) { return nameOf(syncOriginNames, origin); }
    static constexpr std::optional<SyncOrigin> fromString(std::string_view raw)
    {
        return caseNamed(syncOriginNames, raw);
    }
};

}
