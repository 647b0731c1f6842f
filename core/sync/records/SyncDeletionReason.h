/*
 * Names the reasons for a deletion and derives both text conversions from one table.
 */
#pragma once
#include "core/base/NamedEnum.h"

namespace morvel {

/* `leftScope` marks a withdrawal, which SyncReplica::remove never puts over a deletion with
   another reason. */
enum class SyncDeletionReason { user, trim, merge, leftScope };

inline constexpr EnumNames<SyncDeletionReason, 4> syncDeletionReasonNames{{
    {SyncDeletionReason::user, "user"},
    {SyncDeletionReason::trim, "trim"},
    {SyncDeletionReason::merge, "merge"},
    {SyncDeletionReason::leftScope, "leftScope"},
}};

struct SyncDeletionReasons {
    static constexpr std::string_view toString(SyncDeletionReason reason)
    {
        return nameOf(syncDeletionReasonNames, reason);
    }
    static constexpr std::optional<SyncDeletionReason> fromString(std::string_view raw)
    {
        return caseNamed(syncDeletionReasonNames, raw);
    }
};

}
